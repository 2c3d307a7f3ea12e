#pragma once

#include <filesystem>

namespace xdriver {

// A private directory under the system's temporary directory, removed with all it holds when the
// object goes: a test leaves nothing behind in /tmp, whether it passes or not.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A subdirectory only its owner may enter (Qt insists on that for XDG_RUNTIME_DIR).
    std::filesystem::path privateSubdir(const std::string& name) const;

private:
    std::filesystem::path path_;
};

}  // namespace xdriver
