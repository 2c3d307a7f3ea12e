#include "TempDir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace xdriver {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tegulon-window-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory: " +
                                 std::string(std::strerror(errno)));
    path_ = pattern;
}

TempDir::~TempDir() {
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
