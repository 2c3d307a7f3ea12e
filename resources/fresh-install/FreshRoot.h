#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Process.h"
#include "Release.h"

namespace freshinstall {

// A new Debian machine of `release` as a fresh machine has it, for one test. The minimal system
// debootstrap makes is kept in `cache`/<codename>, so only the first run downloads it; each
// FreshRoot is a throw-away overlay on it (a copy where overlays are refused), with /proc, /dev and
// the X server's sockets mounted in, so the programs inside can open their windows on a display
// outside. Everything is unmounted and removed when it goes, and what a killed run left behind is
// cleared first.
class FreshRoot {
public:
    // How the X servers' socket directory /tmp/.X11-unix is had inside.
    enum class XSockets {
        // The one outside, bound in: for programs inside that only open windows outside.
        Outside,
        // One of its own, for X servers started inside: their lock files in /tmp are not seen
        // outside, so sharing the directory would let a server inside and one outside take the
        // same number and remove each other's socket. The servers' abstract sockets (which
        // Xvfb -displayfd counts as taken, and which clients try first) are still shared, so a
        // program inside still reaches a display outside by its number.
        OwnDirectory,
    };
    FreshRoot(const std::filesystem::path& cache, Release release,
              XSockets sockets = XSockets::Outside);
    // The release of the machine this runs on, which a package built here is for; throws when
    // /etc/os-release names none that is known.
    static Release hostRelease();
    // Whether this process may mount file systems at all (root in a confined container may not).
    static bool mayMount(const std::filesystem::path& scratch);
    ~FreshRoot();
    FreshRoot(const FreshRoot&) = delete;
    FreshRoot& operator=(const FreshRoot&) = delete;

    const std::filesystem::path& root() const { return root_; }
    const Release& release() const { return release_; }
    // A file of the test's, copied to /tmp inside; returns its path there.
    std::string copyIn(const std::filesystem::path& file) const;

    // Starts `argv` inside with a clean environment (PATH, HOME, LANG and `environment`, each
    // "NAME=value"); its output goes to <logName>.log beside the root. `user`, a user id inside
    // ("1000"), runs it as that user and that user's group in place of root.
    xdriver::Process start(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment, const std::string& logName,
                           const std::string& user = {});
    // Runs `argv` inside to its end: its exit code (-1 past `timeout`), and its output in `output`.
    int run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& logName, std::chrono::seconds timeout, std::string& output);

private:
    std::vector<std::string> inside(const std::vector<std::string>& argv,
                                    const std::vector<std::string>& environment,
                                    const std::string& user = {}) const;
    void makeBase();
    void mount(const std::string& source, const std::filesystem::path& target,
               const std::string& type, unsigned long flags, const std::string& options = {});
    void unmountAll();

    Release release_;
    std::filesystem::path cache_, base_, run_, root_;
    std::vector<std::filesystem::path> mounts_;
};

}  // namespace freshinstall
