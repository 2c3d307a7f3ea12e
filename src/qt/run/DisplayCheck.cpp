#include "qt/run/DisplayCheck.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QBackingStore>
#include <QByteArray>
#include <QGuiApplication>
#include <QMutex>
#include <QPaintDevice>
#include <QScreen>
#include <QString>
#include <QWindow>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qt {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// The check's state lives here because Qt's message handler is a plain function. One check at a
// time, in main.
struct Watch {
    QMutex mutex;  // Qt may log from its display reader thread too
    std::string program;
    bool active = false;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
    std::vector<std::string> unreachable;  // what the platforms could not connect to
    RuntimeDirStandIn* runtimeDir = nullptr;
    // The check's own connection, held until Qt has made its: a server whose last client goes
    // resets, and would refuse Qt in the meantime.
    xcb_connection_t* probe = nullptr;
};

Watch& watch() {
    static Watch w;
    return w;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The platforms' own words for a display they could not connect to, as a phrase for the player.
void noteUnreachable(Watch& w, const QMessageLogContext& ctx, const QString& text) {
    const QByteArray category = ctx.category ? QByteArray(ctx.category) : QByteArray();
    static const QString xcbFailure = QStringLiteral("could not connect to display");
    if (category == "qt.qpa.xcb" && text.startsWith(xcbFailure)) {
        const std::string name = text.mid(xcbFailure.size()).trimmed().toStdString();
        w.unreachable.push_back(name.empty() ? "DISPLAY is not set"
                                             : "no X display answers at '" + name + "'");
    } else if (text.startsWith(QLatin1String("Failed to create wl_display"))) {
        // Qt's Wayland platform says so as a plain error, in no category of its own.
        const std::string name = env("WAYLAND_DISPLAY");
        w.unreachable.push_back(name.empty()
                                    ? "no Wayland display answers (WAYLAND_DISPLAY is not set)"
                                    : "no Wayland display answers at '" + name + "'");
    }
}

[[noreturn]] void quit(const std::string& program, const std::string& why) {
    if (watch().runtimeDir) watch().runtimeDir->end();
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    std::fflush(stderr);
    _exit(1);  // Qt is half made: nothing of it may run on the way out
}

// Puts Qt's handler back and passes on everything held, in order. Called with the mutex held.
void release(Watch& w) {
    if (w.probe) xcb_disconnect(std::exchange(w.probe, nullptr));
    if (!w.active) return;
    w.active = false;
    qInstallMessageHandler(w.previous);
    for (const HeldMessage& m : std::exchange(w.held, {})) {
        const QMessageLogContext ctx(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                     m.function.isNull() ? nullptr : m.function.constData(),
                                     m.category.isNull() ? nullptr : m.category.constData());
        qt_message_output(m.type, ctx, m.text);
    }
}

void hold(QtMsgType type, const QMessageLogContext& ctx, const QString& text) {
    Watch& w = watch();
    QMutexLocker lock(&w.mutex);
    if (!w.active) {  // released while this message was on its way
        lock.unlock();
        qt_message_output(type, ctx, text);
        return;
    }
    // Qt goes on without its display reader thread, and its window stays black.
    static const QString noThread = QStringLiteral("QThread::start: Thread creation error");
    if (text.startsWith(noThread))
        quit(w.program,
             "cannot start a thread" + text.mid(noThread.size()).toStdString() +
                 ": too little memory, or too many processes (ulimit -v, ulimit -s, ulimit -u)");
    if (type != QtFatalMsg) {
        noteUnreachable(w, ctx, text);
        w.held.push_back({type, QByteArray(ctx.file), QByteArray(ctx.function),
                          QByteArray(ctx.category), ctx.line, text});
        return;
    }
    if (!w.unreachable.empty()) {
        std::string why = "no display to open a window on: ";
        for (std::size_t i = 0; i < w.unreachable.size(); ++i)
            why += (i ? "; " : "") + w.unreachable[i];
        why +=
            " (set DISPLAY to an X display such as :0, or WAYLAND_DISPLAY to a Wayland one "
            "such as wayland-0)";
        quit(w.program, why);
    }
    // Not a display that is missing: Qt says what is wrong, in its own words, and ends as it does.
    release(w);
    lock.unlock();
    qt_message_output(type, ctx, text);
}

// Whether the painter can draw on a window of this screen: a window that is never shown, with
// the backing store every window paints into. Qt's complaints on the way are still held.
bool canPaint() {
    QWindow probe;
    probe.setSurfaceType(QSurface::RasterSurface);
    probe.resize(8, 8);
    probe.create();
    QBackingStore store(&probe);
    store.resize(probe.size());
    // Only between beginPaint and endPaint is there a buffer to look at, on every platform.
    store.beginPaint(QRegion(QRect(QPoint(), probe.size())));
    const QPaintDevice* device = store.paintDevice();
    const bool ok = device && device->paintEngine();
    store.endPaint();
    return ok;
}

// Whether Qt will try the X display first: the platform list as main left it.
bool xcbFirst() {
    const std::string platform = env("QT_QPA_PLATFORM");
    return platform.empty() ? !env("DISPLAY").empty() : platform.rfind("xcb", 0) == 0;
}

// An X server that answers and refuses (all its connections taken, an authorisation it does not
// accept) gives its reason to libxcb, which writes it to stderr with no line of its own, and Qt
// then says only that it could not connect. A connection of the check's own, made first, hears
// the reason. A connection made is kept in `probe`.
std::optional<std::string> refusedBy(const std::string& display, xcb_connection_t*& probe) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const int stderrCopy = dup(STDERR_FILENO);
    if (stderrCopy < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    std::fflush(stderr);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[1]);
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const int error = xcb_connection_has_error(c);
    if (error)
        xcb_disconnect(c);
    else
        probe = c;
    dup2(stderrCopy, STDERR_FILENO);
    close(stderrCopy);
    std::string reason;
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, n);
    close(pipeEnds[0]);
    while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back())))
        reason.pop_back();
    // Without a reason the server was not there to give one: Qt's path says so.
    if (error == 0 || reason.empty()) return std::nullopt;
    return reason;
}

}  // namespace

DisplayCheck::DisplayCheck(const char* program) {
    // libxcb writes with writev and sendmsg, which raise SIGPIPE on a socket whose server has gone;
    // ignored, the write fails and marks the connection broken, which Qt reports. The programs
    // write on no pipe, and start no process that would inherit it.
    std::signal(SIGPIPE, SIG_IGN);
    if (xcbFirst())
        if (const auto reason = refusedBy(env("DISPLAY"), watch().probe)) {
            runtimeDir_.end();
            quit(program,
                 "the X display '" + env("DISPLAY") + "' refused the connection: " + *reason);
        }
    Watch& w = watch();
    QMutexLocker lock(&w.mutex);
    w.program = program;
    w.held.clear();
    w.unreachable.clear();
    w.runtimeDir = &runtimeDir_;
    w.active = true;
    w.previous = qInstallMessageHandler(hold);
}

DisplayCheck::~DisplayCheck() {
    Watch& w = watch();
    QMutexLocker lock(&w.mutex);
    w.runtimeDir = nullptr;
    release(w);
}

void DisplayCheck::opened() {
    Watch& w = watch();
    runtimeDir_.end();
    // Still holding Qt's messages: a screen that cannot be painted on is told in one line.
    if (!canPaint()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int depth = screen ? screen->depth() : 0;
        quit(w.program, "cannot draw on this screen: its " + std::to_string(depth) +
                            "-bit pixels are not supported (use a screen of 16 or 24 bits)");
    }
    QMutexLocker lock(&w.mutex);
    release(w);
}

}  // namespace qt
