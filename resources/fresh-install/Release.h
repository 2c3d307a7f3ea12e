#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace freshinstall {

// A Debian release a fresh root is made of: its code name, what a user calls it, and the archive
// lines a new machine of it has.
struct Release {
    std::string codename;  // "trixie"
    std::string title;     // "Debian 13"
    bool testing = false;  // the rolling release: no point releases, a Release file that expires

    // sources.list of a new machine: the release, its point releases and its security updates.
    std::string sources(std::string_view mirror) const;
    // The script debootstrap makes it with: its own, or (for a testing newer than the host's
    // debootstrap) the one testing and unstable share.
    std::filesystem::path debootstrapScript(const std::filesystem::path& scripts) const;
    // apt's settings beyond Debian's defaults: for testing, a Release file past its Valid-Until
    // is still read. Testing's expires a week after it is signed, so a mirror that lags (a
    // dated snapshot, as this project's machines have) would fail the bare machine's first
    // `apt-get update` for a reason that is not the project's.
    std::string aptSettings() const;
};

// The releases tools/fresh and the package check know; nullopt for any other name.
std::optional<Release> releaseNamed(std::string_view codename);
// The release of the machine whose /etc/os-release this is (VERSION_CODENAME), if known.
std::optional<Release> releaseOf(std::istream& osRelease);

}  // namespace freshinstall
