#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Process.h"
#include "TempDir.h"

namespace xdriver {

enum class Compositor { Sway, Kwin, Mutter };
std::string nameOf(Compositor c);
inline void PrintTo(Compositor c, std::ostream* os) {
    *os << nameOf(c);
}

// A Wayland desktop of its own, headless: sway (WLR_BACKENDS=headless, as the user nobody when
// the test runs as root, since sway refuses root), kwin_wayland --virtual or mutter --headless,
// each with a private runtime directory, home and session bus, all ended and removed with it.
//
//   WaylandDesktop desktop{Compositor::Sway};
//   if (!desktop.missing().empty()) GTEST_SKIP() << desktop.missing();
//   Process game = desktop.start({path}, "game");   // WAYLAND_DEBUG on: the trace tells
//   desktop.close(game.pid());                      // as its close button would
class WaylandDesktop {
public:
    explicit WaylandDesktop(Compositor compositor);
    ~WaylandDesktop();
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    // Why it could not start: the compositor is not installed, or never opened its socket.
    const std::string& missing() const { return missing_; }
    Compositor compositor() const { return compositor_; }
    const std::filesystem::path& tempDir() const { return temp_.path(); }

    // A client on this desktop, as the compositor's own user, with WAYLAND_DEBUG on (stdout and
    // stderr to <tempDir>/<logName>.log).
    Process start(const std::vector<std::string>& argv, const std::string& logName);

    // Asks for the window of `pid` to be closed, as its close button would: sway's kill, a kwin
    // script's closeWindow(); mutter, which has neither, is sent Alt+F4 through its remote
    // desktop interface, which closes the window that has the keyboard. False if the compositor
    // did not take the request.
    bool close(pid_t pid);

    struct Bus;  // mutter's remote desktop session, which lives as long as its connection

private:
    Environment clientEnvironment() const;
    std::vector<std::string> asUser(std::vector<std::string> argv) const;
    bool startCompositor();

    Compositor compositor_;
    TempDir temp_;
    std::filesystem::path runtime_, home_;
    std::string socket_ = "wayland-tegulon";
    std::string missing_;
    bool asNobody_ = false;
    std::optional<Process> bus_, compositorProcess_;
    int scripts_ = 0;
};

// What a client's WAYLAND_DEBUG trace says.
bool traceShowsConfigured(const std::string& trace);  // its toplevel configured and acked
bool traceShowsKeyboard(const std::string& trace);    // it has the keyboard
bool traceShowsClose(const std::string& trace);       // the compositor sent its toplevel close

}  // namespace xdriver
