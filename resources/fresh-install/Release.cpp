#include "Release.h"

#include <array>

namespace freshinstall {

namespace fs = std::filesystem;

std::string Release::sources(std::string_view mirror) const {
    const std::string archive(mirror);
    std::string lines = "deb " + archive + " " + codename + " main\n";
    if (!testing) lines += "deb " + archive + " " + codename + "-updates main\n";
    lines += "deb http://deb.debian.org/debian-security " + codename + "-security main\n";
    return lines;
}

fs::path Release::debootstrapScript(const fs::path& scripts) const {
    if (fs::exists(scripts / codename) || !testing) return scripts / codename;
    return scripts / "sid";
}

std::string Release::aptSettings() const {
    return testing ? "Acquire::Check-Valid-Until \"false\";\n" : "";
}

std::optional<Release> releaseNamed(std::string_view codename) {
    static const std::array<Release, 3> known{{
        {"bookworm", "Debian 12", false},
        {"trixie", "Debian 13", false},
        {"forky", "Debian testing (forky)", true},
    }};
    for (const auto& release : known)
        if (release.codename == codename) return release;
    return std::nullopt;
}

std::optional<Release> releaseOf(std::istream& osRelease) {
    for (std::string line; std::getline(osRelease, line);) {
        if (!line.starts_with("VERSION_CODENAME=")) continue;
        std::string name = line.substr(17);
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\''))
            name = name.substr(1, name.size() - 2);
        return releaseNamed(name);
    }
    return std::nullopt;
}

}  // namespace freshinstall
