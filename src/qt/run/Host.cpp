#include "qt/run/Host.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QMetaObject>
#include <optional>

#include "qt/run/FreedHeap.h"
#include "qt/wayland/WaylandSystem.h"
#include "qt/window/EventGuard.h"
#include "qt/window/FormWindow.h"
#include "qt/x11/X11System.h"
#include "toolkit/Form.h"

namespace qt {

namespace {

QIcon programIcon() {
    QIcon icon;
    for (const char* size : {"32x32", "64x64", "128x128", "256x256"})
        icon.addFile(QStringLiteral(":/icons/%1/tegulon.png").arg(QLatin1String(size)));
    return icon;
}

std::unique_ptr<WindowSystem> openWindowSystem(host::InputQueue& queue,
                                               const std::function<void()>& inputCame) {
    if (auto x11 = X11System::open(queue, inputCame)) return x11;
    if (auto wayland = WaylandSystem::open()) return wayland;
    return std::make_unique<WindowSystem>();
}

}  // namespace

Host::Host(tk::Application& app, ProgramInfo info)
    : app_(app),
      // The clock wakes for a tick now due: the input that came while it slept goes first.
      clock_(app.timers(), [this](const std::function<void()>& f) { deliver(f); }),
      system_(openWindowSystem(input_, [this] { deliver([] {}); })),
      windows_(app, {.open =
                         [this](tk::Form& form) {
                             return std::make_unique<FormWindow>(
                                 form, *system_,
                                 [this](const std::function<void()>& f) { deliver(f); },
                                 [this](const host::InputEvent& e, FormWindow::Flush flush) {
                                     take(e, flush);
                                 });
                         },
                     // Shown, hidden or sized within a call: synced once it has ended.
                     .changed = [this] { syncWindows(); },
                     .ended =
                         [this] {
                             if (loop_) loop_->quit();
                         }}),
      delivery_({.input = [this] { return runInput(); },
                 // Ticks due by now, and timers restarted now count from now.
                 .catchUp = [this] { clock_.catchUp(); },
                 // Outside any handler, as showing or sizing a window raises Qt events that call
                 // in again.
                 .settle =
                     [this] {
                         syncWindows();
                         clock_.reschedule();
                         system_->setPaced(clock_.wakesWithinAQuantum());
                     },
                 // The toolkit refuses a bad size or interval by throwing: a bug in the game,
                 // which unwinding through Qt's event loop would only hide.
                 .failed = [](const std::string& what) { fatal(what); }}) {
    // Qt would drop a move whenever a later one waits, even with a key or button between: the
    // moves merge here, by the desktop's rule (host::InputQueue).
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setApplicationName(info.name);
    QCoreApplication::setApplicationVersion(info.version);
    // The menu entry's name (resources/desktop): Wayland docks match a window to its entry, for the
    // name and icon they show, by this app_id; on X11 it is the window class (X11System::prepare).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tegulon.") + info.name);
    QApplication::setWindowIcon(programIcon());
    // The toolkit decides when the program ends (programEnded), not Qt.
    QApplication::setQuitOnLastWindowClosed(false);
}

Host::~Host() = default;

int Host::run(tk::Form& startForm) {
    start(startForm);
    int code = 0;
    if (!app_.hasEnded()) {
        QEventLoop loop;
        loop_ = &loop;
        code = loop.exec();
        loop_ = nullptr;
    }
    return code;
}

// Load and the first showing run here, before the clock: a start that is slow for any reason
// (a loaded machine, valgrind) must not find ticks already due, and the ball starts from its
// laid-out place the moment the loop can show it.
void Host::start(tk::Form& startForm) {
    deliver([&] { app_.start(startForm); });
    clock_.beginWithTheEventLoop();
}

QWidget* Host::window(const tk::Form& form) const {
    return windows_.find(form);
}

void Host::deliver(const std::function<void()>& call) {
    // The reader runs outside any handler: what it reads waits in the queue for the call.
    if (!delivery_.isDelivering()) system_->read();
    if (!input_.empty()) pointerMoved();  // a flood's heap goes back once it is through
    delivery_.deliver(call);
}

bool Host::runInput() {
    bool any = false;
    while (const std::optional<host::InputEvent> e = input_.pop()) {
        // The pointer as it reaches the form: a command button pushed in, or let go.
        if (FormWindow* w = windows_.find(*e->form); w && e->kind != host::InputEvent::Kind::Key)
            w->pointer(e->kind, e->code, e->buttons, e->x, e->y);
        host::deliver(*e);
        any = true;
    }
    return any;
}

void Host::take(const host::InputEvent& e, FormWindow::Flush flush) {
    input_.push(e);
    pointerMoved();
    switch (flush) {
        case FormWindow::Flush::Now:
            deliver([] {});
            return;
        case FormWindow::Flush::AfterThePass:
            if (flushPosted_) return;
            // Posted: it runs when the loop next looks at its queue, after every window-system
            // event that was waiting with this one.
            flushPosted_ = QMetaObject::invokeMethod(
                &alive_,
                [this] {
                    flushPosted_ = false;
                    deliver([] {});
                },
                Qt::QueuedConnection);
            if (!flushPosted_) deliver([] {});  // no event loop to wait for
            return;
    }
}

void Host::syncWindows() {
    if (delivery_.isDelivering()) return;
    windows_.forEach([&](FormWindow& window) {
        window.sync();
        if (window.isVisible()) system_->watch(window, window.form());
    });
}

}  // namespace qt
