#include "Desktops.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Wait.h"
#include "XProperties.h"

namespace xdriver {

namespace {

// Tries each folder of PATH in turn. For "/usr/bin:/bin" the first colon is at 8, so "/usr/bin" is
// tried, then start 9 to the end at 13; start becomes 14 and the loop stops.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        // With no colon left, find gives npos, which min turns into the length of the string.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const auto candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool redirectRefused = false;
int noteRedirectRefused(Display*, XErrorEvent* e) {
    redirectRefused = redirectRefused || e->error_code == BadAccess;
    return 0;
}

// Whether another client has the root's SubstructureRedirect: a window manager runs, whether it
// names itself or not.
bool redirected(_XDisplay* display) {
    redirectRefused = false;
    XSync(display, False);
    const auto before = XSetErrorHandler(noteRedirectRefused);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    if (!redirectRefused) XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    XSync(display, False);
    XSetErrorHandler(before);
    return redirectRefused;
}

// Owned by a window manager once its supporting-check window names itself.
bool managed(_XDisplay* display) {
    XProperties props(display);
    const unsigned long root = DefaultRootWindow(display);
    return waitUntil(
        [&] {
            // The window named on the root must name itself too: a property left on the root by a
            // manager that has gone does not pass.
            const auto check = props.window(root, "_NET_SUPPORTING_WM_CHECK");
            return check && props.window(*check, "_NET_SUPPORTING_WM_CHECK") == check;
        },
        30s);
}

// Whether `argv`'s output names `option`, as a program's --help lists what it can do.
bool offers(const std::filesystem::path& dir, std::vector<std::string> argv,
            const std::string& option) {
    Process help({.argv = std::move(argv),
                  .environment = {},
                  .output = dir / "help.log",
                  .passDescriptors = {}});
    help.waitExit(10s);
    const std::string text = help.output();
    for (std::size_t at = text.find(option); at != std::string::npos;
         at = text.find(option, at + 1)) {
        const std::size_t end = at + option.size();
        if (end == text.size() ||
            !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            return true;
    }
    return false;
}

void writeScript(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the whole text is written
    // before the manager runs the script.
    std::ofstream(file) << text;
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Desktop d) {
    switch (d) {
        case Desktop::Awesome:
            return out << "awesome";
        case Desktop::Bspwm:
            return out << "bspwm";
        case Desktop::Herbstluftwm:
            return out << "herbstluftwm";
        case Desktop::Xfwm4:
            return out << "xfwm4";
        case Desktop::Xfwm4Composited:
            return out << "xfwm4-composited";
        case Desktop::KwinX11:
            return out << "kwin_x11";
        case Desktop::MutterX11:
            return out << "mutter-x11";
        case Desktop::Fvwm3:
            return out << "fvwm3";
        case Desktop::Jwm:
            return out << "jwm";
        case Desktop::Pekwm:
            return out << "pekwm";
        case Desktop::Ctwm:
            return out << "ctwm";
        case Desktop::Dwm:
            return out << "dwm";
        case Desktop::Xmonad:
            return out << "xmonad";
        case Desktop::Cwm:
            return out << "cwm";
        case Desktop::Wmaker:
            return out << "wmaker";
        case Desktop::Matchbox:
            return out << "matchbox";
    }
    return out;
}

DesktopSession::DesktopSession(XSession& session, Desktop desktop) {
    const auto dir = session.tempDir();
    // Their own files in the temporary directory: no user's settings read, no home written.
    const Environment home{{"XDG_CONFIG_HOME", (dir / "config").string()},
                           {"XDG_CACHE_HOME", (dir / "cache").string()},
                           {"XDG_DATA_HOME", (dir / "data").string()},
                           {"HOME", dir.string()}};
    std::vector<std::string> argv;
    std::string program;
    switch (desktop) {
        case Desktop::Awesome:
            program = "awesome";
            argv = {"awesome"};
            break;
        case Desktop::Bspwm:
            program = "bspwm";
            writeScript(dir / "config/bspwm/bspwmrc",
                        "#!/bin/sh\n"
                        "bspc monitor -d one\n"
                        "bspc config border_width 2\n"
                        "bspc config window_gap 0\n"
                        "bspc rule -a '*' state=tiled\n");
            argv = {"bspwm", "-c", (dir / "config/bspwm/bspwmrc").string()};
            break;
        case Desktop::Herbstluftwm:
            program = "herbstluftwm";
            writeScript(dir / "hlwm-autostart", "#!/bin/sh\nherbstclient floating off\n");
            argv = {"herbstluftwm", "--autostart", (dir / "hlwm-autostart").string()};
            break;
        case Desktop::Xfwm4:
        case Desktop::Xfwm4Composited:
            program = "xfwm4";
            // xfwm4 dies without a session bus. Debian's session bus listens in /tmp, and a
            // bus that goes with its test's process group leaves its socket there: this one
            // listens in the test's own folder.
            std::filesystem::create_directories(dir / "bus");
            std::ofstream(dir / "bus.conf")
                << "<busconfig><type>session</type><listen>unix:dir=" << (dir / "bus").string()
                << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                   "<allow own=\"*\"/></policy></busconfig>\n";
            argv = {"dbus-run-session", "--config-file=" + (dir / "bus.conf").string(), "--",
                    "xfwm4", desktop == Desktop::Xfwm4 ? "--compositor=off" : "--compositor=on"};
            break;
        case Desktop::KwinX11:
            program = "kwin_x11";
            argv = {"kwin_x11"};
            break;
        case Desktop::MutterX11:
            program = "mutter";
            argv = {"mutter", "--x11"};
            break;
        case Desktop::Fvwm3:
        case Desktop::Jwm:
        case Desktop::Pekwm:
        case Desktop::Ctwm:
        case Desktop::Dwm:
        case Desktop::Xmonad:
        case Desktop::Cwm:
        case Desktop::Wmaker:
            program = (std::ostringstream() << desktop).str();
            argv = {program};
            break;
        case Desktop::Matchbox:
            program = "matchbox-window-manager";
            argv = {program};
            break;
    }
    if (!onPath(program)) {
        missing_ = program + " is not installed";
        return;
    }
    if (desktop == Desktop::MutterX11 && !offers(dir, {"mutter", "--help"}, "--x11")) {
        missing_ =
            "this mutter has no X11 session (no --x11 in mutter --help; GNOME's is "
            "Wayland only from mutter 50 on)";
        return;
    }
    manager_.emplace(session.start(argv, home, program));
    // xmonad's own settings name it nowhere: it is there once it redirects the root's windows
    // (a window mapped from then on is its to place).
    const bool ready = desktop == Desktop::Xmonad
                           ? waitUntil([&] { return redirected(session.display()); }, 30s)
                           : managed(session.display());
    if (!ready || !manager_->running())
        throw std::runtime_error(program + " did not start: " + manager_->output());
}

NestedScreen::NestedScreen(XSession& session, WindowManager manager) : session_(session) {
    int pipe[2];
    // Close-on-exec keeps both ends out of other children; Xephyr gets the write end as its
    // descriptor 3, where -displayfd writes the number.
    if (pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for Xephyr");
    server_.emplace(ProcessOptions{{"Xephyr", "-displayfd", "3", "-screen", "1280x1024",
                                    "-resizeable", "-nolisten", "tcp", "-noreset"},
                                   session.environment(),
                                   session.tempDir() / "Xephyr.log",
                                   {{pipe[1], 3}}});
    // While this copy stayed open, a Xephyr that died would never give end of file on the read
    // end.
    close(pipe[1]);
    std::string number;
    bool ended = false;
    waitUntil(
        [&] {
            // A poll with no timeout before each one-byte read never blocks, so the 20 s limit
            // holds. Newline, end of file or a read error ends the number: "7" and a newline
            // become display ":7".
            pollfd p{pipe[0], POLLIN, 0};
            char c;
            while (!ended && poll(&p, 1, 0) > 0) {
                if (read(pipe[0], &c, 1) != 1 || c == '\n')
                    ended = true;
                else
                    number += c;
            }
            return ended || !server_->running();
        },
        20s, 10ms);
    close(pipe[0]);
    if (number.empty()) throw std::runtime_error("Xephyr did not start: " + server_->output());
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) throw std::runtime_error("cannot open the nested display " + name_);
    if (manager == WindowManager::Bare) return;
    if (manager != WindowManager::Openbox) throw std::logic_error("nested: openbox or none");
    // environment() reads name_, so this has to come after the number is known.
    openbox_.emplace(session.start({"openbox"}, environment(), "openbox-nested"));
    if (!managed(display_)) throw std::runtime_error("openbox did not start on " + name_);
}

// Clients go before their server: Xlib ends the whole process when it finds its connection broken.
NestedScreen::~NestedScreen() {
    openbox_.reset();
    if (display_) XCloseDisplay(display_);
    server_.reset();
}

Environment NestedScreen::environment() const {
    const auto dir = session_.tempDir();
    return {{"DISPLAY", name_},
            {"XDG_CONFIG_HOME", (dir / "config").string()},
            {"XDG_CACHE_HOME", (dir / "cache").string()}};
}

ConfigureCounter::ConfigureCounter(_XDisplay* display, WindowId id) : display_(display), id_(id) {
    // This replaces whatever this connection had selected on the window; other clients' selections
    // stay. The sync makes the server take it before the constructor returns.
    XSelectInput(display_, id_, StructureNotifyMask);
    XSync(display_, False);
}

ConfigureCounter::~ConfigureCounter() {
    XSelectInput(display_, id_, NoEventMask);
    XSync(display_, False);
}

int ConfigureCounter::count() {
    // The round trip brings in the events already sent. The check below takes this window's
    // ConfigureNotify events without blocking and leaves others queued.
    XSync(display_, False);
    XEvent e;
    while (XCheckTypedWindowEvent(display_, id_, ConfigureNotify, &e)) ++count_;
    return count_;
}

void forgeConfigureNotify(_XDisplay* display, WindowId id, QRect area) {
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.event = e.xconfigure.window = id;
    e.xconfigure.x = area.x();
    e.xconfigure.y = area.y();
    e.xconfigure.width = area.width();
    e.xconfigure.height = area.height();
    // The mask sends it to the clients that selected structure events on the window, the same ones
    // that get real ones.
    XSendEvent(display, id, False, StructureNotifyMask, &e);
    XSync(display, False);
}

}  // namespace xdriver
