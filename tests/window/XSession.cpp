#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "Wait.h"
#include "XProperties.h"

namespace xdriver {

namespace {

// A window that vanishes between a query and the next is normal while programs start and end:
// the tests look again rather than die in Xlib's default handler.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Whether the locale the environment names for characters (LC_ALL, LC_CTYPE, LANG) is a UTF-8
// one that this machine has.
bool environmentLocaleIsUtf8() {
    const locale_t named = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (!named) return false;
    const bool utf8 = strcasecmp(nl_langinfo_l(CODESET, named), "UTF-8") == 0;
    freelocale(named);
    return utf8;
}

std::string forcedDisplay() {
    const char* forced = std::getenv("TEGULON_TEST_DISPLAY");
    if (!forced || !*forced) return {};
    std::string name(forced);
    return name.front() == ':' ? name : ":" + name;
}

// Reads the display number Xvfb writes once it accepts connections.
std::string readDisplayNumber(int fd, Process& server) {
    std::string number;
    const bool ready = waitUntil(
        [&] {
            pollfd p{fd, POLLIN, 0};
            while (poll(&p, 1, 0) > 0) {
                char c;
                if (read(fd, &c, 1) != 1) return true;
                if (c == '\n') return true;
                number += c;
            }
            return !server.running();
        },
        20s, 10ms);
    if (!ready || number.empty())
        throw std::runtime_error("Xvfb did not start: " + server.output());
    return ":" + number;
}

}  // namespace

XSession::XSession(SessionOptions options) : options_(options) {
    XSetErrorHandler(ignoreErrors);
    runtimeDir_ = temp_.privateSubdir("runtime");
    startServer();
    display_ = XOpenDisplay(displayName_.c_str());
    if (!display_) throw std::runtime_error("cannot open display " + displayName_);
    startWindowManager();
}

XSession::~XSession() {
    if (display_) XCloseDisplay(display_);
    windowManager_.reset();
    server_.reset();  // SIGTERM: Xvfb removes its socket and lock file as it goes
}

void XSession::startServer() {
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for Xvfb");
    const std::string screen = std::to_string(options_.width) + "x" +
                               std::to_string(options_.height) + "x" +
                               std::to_string(options_.depth);
    std::vector<std::string> argv{"Xvfb"};
    if (const auto forced = forcedDisplay(); !forced.empty()) argv.push_back(forced);
    for (const char* a : {"-displayfd", "3", "-screen", "0"}) argv.push_back(a);
    argv.push_back(screen);
    for (const char* a : {"-nolisten", "tcp", "-noreset"}) argv.push_back(a);
    server_.emplace(ProcessOptions{argv, {}, temp_.path() / "Xvfb.log", {{pipe[1], 3}}});
    close(pipe[1]);
    try {
        displayName_ = readDisplayNumber(pipe[0], *server_);
    } catch (...) {
        close(pipe[0]);
        throw;
    }
    close(pipe[0]);
}

Environment XSession::environment() const {
    Environment env{{"DISPLAY", displayName_},
                    {"XDG_RUNTIME_DIR", runtimeDir_.string()},
                    {"XDG_SESSION_TYPE", "x11"},
                    {"QT_QPA_PLATFORM", "xcb"},
                    {"WAYLAND_DISPLAY", std::nullopt}};
    // libxkbcommon-x11 strndup()s the counted, unterminated names the server sends, which
    // AddressSanitizer's strict string checks take for an overflow; every other check stays on.
    if (const char* asan = std::getenv("ASAN_OPTIONS"); asan && *asan)
        env["ASAN_OPTIONS"] = std::string(asan) + ":strict_string_checks=0";
    // A desktop session has a UTF-8 locale (the login or the display manager sets it). Where the
    // tests run with none (a bare root, `env -i`), the session's programs get C.UTF-8, which Qt
    // would switch to anyway (6.8 and later with four lines on stderr that a desktop never shows).
    if (!environmentLocaleIsUtf8()) env["LC_ALL"] = "C.UTF-8";
    return env;
}

Process XSession::start(const std::vector<std::string>& argv, const Environment& extra,
                        std::string logName) const {
    Environment env = environment();
    for (const auto& [name, value] : extra) env[name] = value;
    if (logName.empty()) logName = std::filesystem::path(argv.front()).filename().string();
    const auto log = temp_.path() / (logName + "-" + std::to_string(++logs_) + ".log");
    return Process(ProcessOptions{argv, env, log, {}});
}

void XSession::startWindowManager() {
    // The window manager's own files (configuration, cache) are kept in the temporary directory,
    // so a run neither reads a user's settings nor writes into their home.
    const Environment home{{"XDG_CONFIG_HOME", (temp_.path() / "config").string()},
                           {"XDG_CACHE_HOME", (temp_.path() / "cache").string()},
                           {"XDG_DATA_HOME", (temp_.path() / "data").string()}};
    switch (options_.windowManager) {
        case WindowManager::Bare:
            return;
        case WindowManager::Openbox:
            windowManager_.emplace(start({"openbox"}, home, "openbox"));
            break;
        case WindowManager::I3: {
            const auto config = temp_.path() / "i3.config";
            // No bar (it would start i3status), no pointer focus: the tests choose the focus.
            std::ofstream(config) << "# i3 config file (v4)\n"
                                     "font pango:DejaVu Sans Mono 8\n"
                                     "focus_follows_mouse no\n";
            windowManager_.emplace(start({"i3", "-c", config.string()}, home, "i3"));
            break;
        }
    }
    waitForWindowManager();
}

void XSession::waitForWindowManager() {
    XProperties props(display_);
    const unsigned long root = DefaultRootWindow(display_);
    // A window manager owns the screen once its supporting-check window names itself.
    const bool owned = waitUntil(
        [&] {
            const auto check = props.window(root, "_NET_SUPPORTING_WM_CHECK");
            return check && props.window(*check, "_NET_SUPPORTING_WM_CHECK") == check;
        },
        20s);
    if (!owned || !windowManager_->running())
        throw std::runtime_error("the window manager did not start: " + windowManager_->output());
    if (options_.windowManager == WindowManager::Openbox) {
        // openbox names itself before its event loop runs, and a request that comes meanwhile (a
        // program's first map) can lie in its queue, unseen, until some later event wakes it: the
        // window stays unmapped for as long as nothing else happens on the display. A frame-extents
        // request is answered from that loop; asked again until it is, as the first one may lie
        // there too.
        if (!waitForFrameExtents())
            throw std::runtime_error("openbox does not answer: " + windowManager_->output());
        return;
    }
    if (options_.windowManager != WindowManager::I3) return;
    // i3 sets that check early in its start; its IPC answers only once its event loop runs.
    const bool answers = waitUntil(
        [&] {
            const auto socket = props.string(root, "I3_SOCKET_PATH");
            if (socket.empty()) return false;
            auto msg = start({"i3-msg", "-s", socket, "-t", "get_version"}, {}, "i3-msg");
            return msg.waitExit(5s) == 0;
        },
        20s, 100ms);
    if (!answers) throw std::runtime_error("i3 does not answer: " + windowManager_->output());
}

bool XSession::waitForFrameExtents() {
    XProperties props(display_);
    const Window root = DefaultRootWindow(display_);
    const Window probe = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = probe;
    e.xclient.message_type = props.atom("_NET_REQUEST_FRAME_EXTENTS");
    e.xclient.format = 32;
    auto asked = std::chrono::steady_clock::now() - 1h;
    const bool answered = waitUntil(
        [&] {
            if (std::chrono::steady_clock::now() - asked >= 200ms) {
                XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                           &e);
                XSync(display_, False);
                asked = std::chrono::steady_clock::now();
            }
            return props.longs(probe, "_NET_FRAME_EXTENTS").size() == 4;
        },
        20s, 20ms);
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return answered;
}

}  // namespace xdriver
