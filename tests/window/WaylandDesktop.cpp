#include "WaylandDesktop.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "Wait.h"
#include "WaylandTrace.h"

namespace xdriver {

namespace {

// Tries the PATH entries in order and takes the first hit: with /usr/local/bin:/usr/bin and sway
// only in the second, the answer is /usr/bin/sway. An unset PATH falls back to the two usual
// directories.
std::optional<std::filesystem::path> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const auto candidate = std::filesystem::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// The socket the compositor opened in `runtime`: sway names its own (wayland-1 and on).
std::optional<std::string> socketIn(const std::filesystem::path& runtime, const std::string& name) {
    // With an error_code, a directory that cannot be opened gives an empty iteration instead of an
    // exception, so the caller can simply poll again.
    std::error_code e;
    for (const auto& entry : std::filesystem::directory_iterator(runtime, e)) {
        const std::string file = entry.path().filename().string();
        // An empty name accepts any socket whose name begins with wayland-. The is_socket test
        // passes over regular files with the same prefix, such as wayland-1.lock beside wayland-1.
        if (entry.is_socket(e) && (name.empty() ? file.rfind("wayland-", 0) == 0 : file == name))
            return file;
    }
    return std::nullopt;
}

// Serves twice: startCompositor() polls it to learn that sway takes commands, and close() hands
// the path to swaymsg.
std::optional<std::filesystem::path> swayIpcIn(const std::filesystem::path& runtime) {
    std::error_code e;
    for (const auto& entry : std::filesystem::directory_iterator(runtime, e))
        if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) return entry.path();
    return std::nullopt;
}

}  // namespace

// The result is also the executable looked up in PATH and the stem of the compositor's log file,
// so changing a string here changes what gets run.
std::string nameOf(Compositor c) {
    switch (c) {
        case Compositor::Sway:
            return "sway";
        case Compositor::Kwin:
            return "kwin_wayland";
        case Compositor::Mutter:
            return "mutter";
    }
    return "";
}

bool traceShowsConfigured(const std::string& trace) {
    return traceHas(trace, "xdg_surface", "ack_configure", true);
}

bool traceShowsKeyboard(const std::string& trace) {
    return traceHas(trace, "wl_keyboard", "enter", false);
}

bool traceShowsClose(const std::string& trace) {
    return traceHas(trace, "xdg_toplevel", "close", false);
}

// Mutter's remote desktop session lives as long as the connection that made it.
struct WaylandDesktop::Bus {
    std::unique_ptr<QCoreApplication> app;  // QtDBus wants one
    // Empty until open() has run; call() dereferences it without a check.
    std::optional<QDBusConnection> connection;
    QString session;

    // False at the first step that fails. The connection name contains the address because QtDBus
    // hands back an existing connection when a name is used again, and two desktops need two
    // connections.
    bool open(const std::string& address) {
        const QString name = QString::fromStdString("tegulon-remote-desktop-" + address);
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps a reference to argc and the argv pointers for its whole life,
            // so they are static rather than locals of this call.
            static int argc = 1;
            static char name[] = "window_tests";
            static char* argv[] = {name, nullptr};
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        connection = QDBusConnection::connectToBus(QString::fromStdString(address), name);
        if (!connection->isConnected()) return false;
        QDBusInterface desktop(QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                               QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                               QStringLiteral("org.gnome.Mutter.RemoteDesktop"), *connection);
        const QDBusReply<QDBusObjectPath> made = desktop.call(QStringLiteral("CreateSession"));
        if (!made.isValid()) return false;
        // Must be set before Start, since call() addresses the session by this path.
        session = made.value().path();
        return call("Start", {});
    }

    // Blocks for the answer; an error message, a timeout included, counts as false because only a
    // reply has the type ReplyMessage.
    bool call(const char* method, const QList<QVariant>& args) {
        QDBusInterface s(QStringLiteral("org.gnome.Mutter.RemoteDesktop"), session,
                         QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), *connection);
        return s.callWithArgumentList(QDBus::Block, QString::fromLatin1(method), args).type() ==
               QDBusMessage::ReplyMessage;
    }

    bool altF4() {
        // Keysyms, held as uint so that QVariant marshals them as the unsigned D-Bus type.
        constexpr uint altL = 0xffe9, f4 = 0xffc1;
        bool ok = true;
        // Alt goes down first and comes up last, so F4 is pressed and released while it is held.
        // The call stands before `&& ok`, so the releases are still sent after a failed press and
        // no key is left down for want of trying.
        for (const auto& [key, down] :
             {std::pair{altL, true}, {f4, true}, {f4, false}, {altL, false}})
            ok = call("NotifyKeyboardKeysym", {QVariant(key), QVariant(down)}) && ok;
        return ok;
    }
};

// Kept for the rest of the test's process, and reachable: QtDBus, taken down, leaves pieces of the
// connection behind (a deferred delete that no event loop runs).
WaylandDesktop::Bus* remoteDesktopOn(const std::string& address) {
    static auto* buses = new std::map<std::string, WaylandDesktop::Bus*>;
    // A reference into the map, so the assignment below fills the entry itself.
    auto& bus = (*buses)[address];
    if (!bus) {
        bus = new WaylandDesktop::Bus;
        // A failure is remembered too: the Bus stays in the map with an empty session, and later
        // calls for this address return null without trying again. The clear matters when
        // CreateSession succeeded but Start did not, as the path is set by then.
        if (!bus->open(address)) bus->session.clear();
    }
    return bus->session.isEmpty() ? nullptr : bus;
}

// temp_ is declared before runtime_ and home_, which are made inside it; keep that order in the
// class.
WaylandDesktop::WaylandDesktop(Compositor compositor)
    : compositor_(compositor),
      runtime_(temp_.privateSubdir("runtime")),
      home_(temp_.privateSubdir("home")) {
    asNobody_ = compositor == Compositor::Sway && geteuid() == 0;
    // Supplies a general reason where startCompositor() gave none, as when the bus socket does not
    // appear: "sway did not start".
    if (!startCompositor() && missing_.empty()) missing_ = nameOf(compositor) + " did not start";
}

// The compositor is let go before the bus it was given. temp_ is destroyed after this body, so the
// directory outlasts both.
WaylandDesktop::~WaylandDesktop() {
    compositorProcess_.reset();
    bus_.reset();
}

// The "--" ends setpriv's own options, so that flags such as sway's -c reach the program. setpriv
// replaces itself with that program, so the pid stays the one close() has to match.
std::vector<std::string> WaylandDesktop::asUser(std::vector<std::string> argv) const {
    if (!asNobody_) return argv;
    std::vector<std::string> wrapped{"setpriv", "--reuid=nobody", "--regid=nogroup",
                                     "--clear-groups", "--"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

// Reads socket_, which holds a preset name until startCompositor() stores the one found, so a
// client's environment is right only after a successful start.
Environment WaylandDesktop::clientEnvironment() const {
    Environment env{{"XDG_RUNTIME_DIR", runtime_.string()},
                    {"HOME", home_.string()},
                    {"XDG_CONFIG_HOME", (home_ / ".config").string()},
                    {"XDG_CACHE_HOME", (home_ / ".cache").string()},
                    {"XDG_SESSION_TYPE", "wayland"},
                    {"WAYLAND_DISPLAY", socket_},
                    {"WAYLAND_DEBUG", "1"},
                    {"DISPLAY", std::nullopt},
                    {"QT_QPA_PLATFORM", std::nullopt},
                    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (tempDir() / "bus").string()}};
    // Under the sanitizers: what Qt's Wayland platform keeps until exit is told from a leak of
    // ours by the whole stack (tools/lsan.supp), which only a full unwind gives.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        env["ASAN_OPTIONS"] = std::string(asan) + ":fast_unwind_on_malloc=0";
    return env;
}

// Each step relies on the one before it. A false return may leave missing_ empty; the constructor
// then fills it.
bool WaylandDesktop::startCompositor() {
    const auto program = onPath(nameOf(compositor_));
    if (!program) {
        missing_ = nameOf(compositor_) + " is not installed (tools/setup test)";
        return false;
    }
    if (asNobody_) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) {
            missing_ = "no user nobody to run sway as (sway refuses root)";
            return false;
        }
        // Sway and the programs run as nobody, who must reach their runtime directory and home.
        chmod(tempDir().c_str(), 0711);
        // Reached only with effective uid 0, which handing a directory to another user needs.
        for (const auto& dir : {runtime_, home_})
            if (chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                missing_ = "cannot give " + dir.string() + " to nobody";
                return false;
            }
    }
    const auto bus = tempDir() / "bus";
    // With --nofork the daemon stays the process started here, so bus_ holds the daemon itself and
    // not a parent that has already exited.
    bus_.emplace(ProcessOptions{
        .argv = {"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + bus.string()},
        .environment = {},
        .output = tempDir() / "dbus.log",
        .passDescriptors = {}});
    // The compositor's environment points at this socket, so it has to exist before the compositor
    // starts.
    if (!waitUntil([&] { return std::filesystem::exists(bus); }, 10s)) return false;
    // Connecting to a Unix socket needs write permission on its file, which nobody may lack on one
    // made by root.
    if (asNobody_) chmod(bus.c_str(), 0777);

    // The compositor shares the clients' directories and bus, but not their trace or display: a
    // compositor that finds WAYLAND_DISPLAY or WAYLAND_SOCKET may take itself for a client of
    // another desktop.
    Environment env = clientEnvironment();
    env["WAYLAND_DEBUG"] = std::nullopt;
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["WAYLAND_SOCKET"] = std::nullopt;
    std::vector<std::string> argv;
    switch (compositor_) {
        case Compositor::Sway: {
            const auto config = tempDir() / "sway.conf";
            // The unnamed stream is closed at the end of the statement, so the file is complete
            // before sway reads it.
            std::ofstream(config) << "xwayland disable\n"
                                     "output HEADLESS-1 resolution 1280x1024\n";
            // Sway may be running as nobody, who must be able to read the file whatever the umask.
            chmod(config.c_str(), 0644);
            env["WLR_BACKENDS"] = "headless";
            // Lets wlroots go on without any input device.
            env["WLR_LIBINPUT_NO_DEVICES"] = "1";
            argv = {program->string(), "-c", config.string()};
            break;
        }
        case Compositor::Kwin: {
            // kwin_wayland carries a file capability (CAP_SYS_RESOURCE), which a container may
            // refuse to exec; a copy has none, and kwin needs none of it here.
            const auto bin = tempDir() / "bin";
            std::filesystem::create_directories(bin);
            // Throws if the target exists already; this runs once for each object, in a directory
            // of its own.
            std::filesystem::copy_file(*program, bin / "kwin_wayland");
            argv = {(bin / "kwin_wayland").string(),
                    "--virtual",
                    "--no-lockscreen",
                    "--no-global-shortcuts",
                    "--no-kactivities",
                    "--socket",
                    socket_,
                    "--width",
                    "1280",
                    "--height",
                    "1024"};
            break;
        }
        case Compositor::Mutter:
            argv = {program->string(),
                    "--headless",
                    "--wayland",
                    "--no-x11",
                    "--wayland-display=" + socket_,
                    "--virtual-monitor",
                    "1280x1024"};
            break;
    }
    compositorProcess_.emplace(ProcessOptions{.argv = asUser(argv),
                                              .environment = env,
                                              .output = tempDir() / (nameOf(compositor_) + ".log"),
                                              .passDescriptors = {}});
    // Kwin and mutter were told their socket name and are held to it; sway chooses one, so any
    // wayland- socket will do.
    const std::string wanted = compositor_ == Compositor::Sway ? "" : socket_;
    std::optional<std::string> found;
    // The predicate stores what it finds, so the name that ended the wait is the one used below.
    if (!waitUntil([&] { return (found = socketIn(runtime_, wanted)).has_value(); }, 30s)) {
        missing_ = nameOf(compositor_) + " opened no socket: " + compositorProcess_->output();
        return false;
    }
    // For sway this replaces the preset wayland-tegulon with, say, wayland-1, which every later
    // client is given.
    socket_ = *found;
    // The Wayland socket alone is not enough for sway: close() needs the IPC socket as well.
    if (compositor_ == Compositor::Sway &&
        !waitUntil([&] { return swayIpcIn(runtime_).has_value(); }, 10s))
        return false;
    return true;
}

// The log path comes from logName alone, so clients running together need different names.
Process WaylandDesktop::start(const std::vector<std::string>& argv, const std::string& logName) {
    return Process({.argv = asUser(argv),
                    .environment = clientEnvironment(),
                    .output = tempDir() / (logName + ".log"),
                    .passDescriptors = {}});
}

bool WaylandDesktop::close(pid_t pid) {
    // Runs a helper as the test's own user, not through asUser(), and takes exit status 0 within
    // ten seconds as success.
    const auto run = [&](std::vector<std::string> argv) {
        Process p({.argv = std::move(argv),
                   .environment = {{"DBUS_SESSION_BUS_ADDRESS",
                                    "unix:path=" + (tempDir() / "bus").string()}},
                   .output = {},
                   .passDescriptors = {}});
        return p.waitExit(10s) == 0;
    };
    switch (compositor_) {
        case Compositor::Sway:
            // For pid 4242 the last argument is "[pid=4242] kill". It is passed whole, with no
            // shell to read the brackets.
            return run({"swaymsg", "-s", swayIpcIn(runtime_).value_or("").string(),
                        "[pid=" + std::to_string(pid) + "] kill"});
        case Compositor::Kwin: {
            // The counter gives each call a new script name, tegulon-close-1 and then
            // tegulon-close-2, used for the file, the loading and the unloading.
            const std::string name = "tegulon-close-" + std::to_string(++scripts_);
            const auto script = tempDir() / (name + ".js");
            std::ofstream(script) << "var cs = workspace.clientList();\n"
                                     "for (var i = 0; i < cs.length; ++i)\n"
                                     "    if (cs[i].pid == "
                                  << pid << ") cs[i].closeWindow();\n";
            // --print-reply makes dbus-send wait for the answer and exit with an error if the call
            // failed; run() judges by that status.
            const std::vector<std::string> send{"dbus-send", "--session", "--print-reply",
                                                "--dest=org.kde.KWin", "/Scripting"};
            auto with = [&](std::vector<std::string> tail) {
                std::vector<std::string> argv = send;
                argv.insert(argv.end(), tail.begin(), tail.end());
                return argv;
            };
            // Loading only registers the script; start is what runs it, and is skipped if the
            // loading failed.
            const bool ok = run(with({"org.kde.kwin.Scripting.loadScript",
                                      "string:" + script.string(), "string:" + name})) &&
                            run(with({"org.kde.kwin.Scripting.start"}));
            // Unloads whatever the outcome, and its own result does not change the answer.
            run(with({"org.kde.kwin.Scripting.unloadScript", "string:" + name}));
            return ok;
        }
        case Compositor::Mutter: {
            // The address is the key of the map of sessions, so a second close() on this desktop
            // reuses the first one's session.
            Bus* remote = remoteDesktopOn("unix:path=" + (tempDir() / "bus").string());
            return remote && remote->altF4();
        }
    }
    return false;
}

}  // namespace xdriver
