/*
 * Makes a directory named after the running process and removes it in the destructor. Before that,
 * the constructor clears away directories whose process has ended. The process number in the name
 * is what ties the two steps together.
 */
#include "TempDir.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace xdriver {

namespace {

constexpr std::string_view prefix = "tegulon-window-";

// A test killed outright (a timeout) cannot remove its directory; the next one does, once the
// process named in the directory's name has gone.
void removeOrphans(const std::filesystem::path& tmp) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(tmp, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const auto dash = name.find('-', prefix.size());
        if (dash == std::string::npos) continue;
        // atol stops at the dash after the digits, so tegulon-window-1234-ab12cd gives 1234;
        // without digits it gives 0, which is passed over below.
        const pid_t owner = pid_t(std::atol(name.substr(prefix.size(), dash).c_str()));
        // Signal 0 only asks whether the process exists. EPERM means it does, under another user,
        // so only ESRCH counts as gone.
        if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace

TempDir::TempDir() {
    const auto tmp = std::filesystem::temp_directory_path();
    removeOrphans(tmp);
    std::string pattern =
        (tmp / (std::string(prefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the Xs, so path_ is set afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory: " +
                                 std::string(std::strerror(errno)));
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing filesystem_error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::privateSubdir(const std::string& name) const {
    const auto dir = path_ / name;
    std::filesystem::create_directories(dir);
    if (chmod(dir.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make " + dir.string() + " private");
    return dir;
}

}  // namespace xdriver
