#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Process.h"
#include "TempDir.h"

struct _XDisplay;

namespace xdriver {

// Bare: no window manager at all, as on a bare X server.
enum class WindowManager { Bare, Openbox, I3 };
inline std::ostream& operator<<(std::ostream& out, WindowManager m) {
    return out << (m == WindowManager::Bare      ? "bare"
                   : m == WindowManager::Openbox ? "openbox"
                                                 : "i3");
}

struct SessionOptions {
    int width = 1280;
    int height = 1024;
    int depth = 24;
    WindowManager windowManager = WindowManager::Openbox;
};

// A private X display: Xvfb on a display number it finds free itself (-displayfd), or on the one
// that TEGULON_TEST_DISPLAY names (":110" or "110"), with a window manager if asked, a private
// XDG_RUNTIME_DIR and one connection for the test. Everything it started is ended and reaped, and
// its temporary directory removed, when it goes, whether the test passed or not.
class XSession {
public:
    explicit XSession(SessionOptions options = {});
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& displayName() const { return displayName_; }
    _XDisplay* display() const { return display_; }
    const SessionOptions& options() const { return options_; }
    // Where logs and the window manager's files go; removed at the end.
    const std::filesystem::path& tempDir() const { return temp_.path(); }

    // What a program needs to open its windows here: DISPLAY, XDG_RUNTIME_DIR, Qt's xcb platform
    // (the unit tests run Qt offscreen), no Wayland display to prefer, and a UTF-8 locale.
    Environment environment() const;
    // Starts a program on this display; its stdout and stderr go to <tempDir>/<logName>.log.
    Process start(const std::vector<std::string>& argv, const Environment& extra = {},
                  std::string logName = {}) const;

private:
    void startServer();
    void startWindowManager();
    void waitForWindowManager();
    bool waitForFrameExtents();

    SessionOptions options_;
    TempDir temp_;
    std::filesystem::path runtimeDir_;
    std::string displayName_;
    std::optional<Process> server_;
    std::optional<Process> windowManager_;
    _XDisplay* display_ = nullptr;
    mutable int logs_ = 0;
};

}  // namespace xdriver
