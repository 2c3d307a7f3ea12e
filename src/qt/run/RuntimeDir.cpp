/*
 * Points XDG_RUNTIME_DIR at a private folder in the constructor and takes it away in end(), with
 * folder_ recording whether there is anything to undo.
 */
#include "qt/run/RuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace qt {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Only this user may enter it, as XDG_RUNTIME_DIR must be.
bool privateFolder(const std::string& path) {
    struct stat s {};
    // All twelve mode bits must match: 0750 fails, and so does 01700.
    return !path.empty() && stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode) &&
           s.st_uid == geteuid() && (s.st_mode & 07777) == 0700;
}

}  // namespace

RuntimeDirStandIn::RuntimeDirStandIn() {
    if (!env("XDG_RUNTIME_DIR").empty()) return;
    for (const std::string& c : {"/run/user/" + std::to_string(geteuid()), env("HOME")})
        if (folder_.empty() && privateFolder(c)) folder_ = c;
    if (folder_.empty()) {
        std::string pattern = (env("TMPDIR").empty() ? "/tmp" : env("TMPDIR")) + "/tegulon-XXXXXX";
        // On failure folder_ stays empty, so end() leaves the environment alone.
        if (!mkdtemp(pattern.data())) return;  // Qt's own way, then
        folder_ = pattern;
        made_ = true;
    }
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
}

// Clearing folder_ makes the destructor's later call do nothing.
void RuntimeDirStandIn::end() {
    if (folder_.empty()) return;
    unsetenv("XDG_RUNTIME_DIR");
    if (made_) rmdir(folder_.c_str());
    folder_.clear();
    made_ = false;
}

}  // namespace qt
