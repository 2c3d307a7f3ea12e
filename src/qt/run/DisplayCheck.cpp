#include "qt/run/DisplayCheck.h"

#include <unistd.h>

#include <QBackingStore>
#include <QByteArray>
#include <QGuiApplication>
#include <QMutex>
#include <QPaintDevice>
#include <QScreen>
#include <QString>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qt/x11/X11Probe.h"

namespace qt {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

}  // namespace

struct DisplayCheck::Watch {
    std::string program;
    bool active = false;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
    std::vector<std::string> unreachable;  // what the platforms could not connect to
    RuntimeDirStandIn* runtimeDir = nullptr;
    // The check's own connection, held until Qt has made its: a server whose last client goes
    // resets, and would refuse Qt in the meantime.
    X11Probe probe;
};

namespace {

using Watch = DisplayCheck::Watch;

// Qt's message handler is a plain function: it finds the check here. One check at a time, in
// main.
QMutex watching;  // Qt may log from its display reader thread too
Watch* current = nullptr;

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
    if (current && current->runtimeDir) current->runtimeDir->end();
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    std::fflush(stderr);
    _exit(1);  // Qt is half made: nothing of it may run on the way out
}

// Puts Qt's handler back and passes on everything held, in order. Called with the mutex held.
void release(Watch& w) {
    w.probe.close();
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
    QMutexLocker lock(&watching);
    if (!current || !current->active) {  // released while this message was on its way
        lock.unlock();
        qt_message_output(type, ctx, text);
        return;
    }
    Watch& w = *current;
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

}  // namespace

DisplayCheck::DisplayCheck(const char* program) : watch_(std::make_unique<Watch>()) {
    // libxcb writes with writev and sendmsg, which raise SIGPIPE on a socket whose server has gone;
    // ignored, the write fails and marks the connection broken, which Qt reports. The programs
    // write on no pipe, and start no process that would inherit it.
    std::signal(SIGPIPE, SIG_IGN);
    if (xcbFirst())
        if (const auto reason = watch_->probe.connect(env("DISPLAY"))) {
            runtimeDir_.end();
            quit(program,
                 "the X display '" + env("DISPLAY") + "' refused the connection: " + *reason);
        }
    Watch& w = *watch_;
    QMutexLocker lock(&watching);
    w.program = program;
    w.runtimeDir = &runtimeDir_;
    w.active = true;
    w.previous = qInstallMessageHandler(hold);
    current = &w;
}

DisplayCheck::~DisplayCheck() {
    QMutexLocker lock(&watching);
    watch_->runtimeDir = nullptr;
    release(*watch_);
    if (current == watch_.get()) current = nullptr;
}

void DisplayCheck::opened() {
    Watch& w = *watch_;
    runtimeDir_.end();
    // Still holding Qt's messages: a screen that cannot be painted on is told in one line.
    if (!canPaint()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int depth = screen ? screen->depth() : 0;
        quit(w.program, "cannot draw on this screen: its " + std::to_string(depth) +
                            "-bit pixels are not supported (use a screen of 16 or 24 bits)");
    }
    QMutexLocker lock(&watching);
    release(w);
}

}  // namespace qt
