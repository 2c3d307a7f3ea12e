#include "Host.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>

#include "EventGuard.h"
#include "FormWindow.h"
#include "PointerMoves.h"
#include "X11Motion.h"
#include "toolkit/Form.h"

namespace qt {

namespace {

QIcon programIcon() {
    QIcon icon;
    for (const char* size : {"32x32", "64x64", "128x128", "256x256"})
        icon.addFile(QStringLiteral(":/icons/%1/tegulon.png").arg(QLatin1String(size)));
    return icon;
}

}  // namespace

Host::Host(tk::Application& app, ProgramInfo info)
    : app_(app),
      // The clock wakes for a tick now due; moves read then came while it slept, in the
      // quantum before.
      clock_(app.timers(), [this](const std::function<void()>& f) { deliverAfterMoves(f, 1); }),
      motion_(X11Motion::open([this] { deliver([] {}); })) {
    QCoreApplication::setApplicationName(info.name);
    QCoreApplication::setApplicationVersion(info.version);
    // The menu entry's name (resources/desktop): Wayland docks match a window to its entry, for the
    // name and icon they show, by this app_id; FormWindow gives it to X11 as the window class.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tegulon.") + info.name);
    QApplication::setWindowIcon(programIcon());
    // The toolkit decides when the program ends (programEnded), not Qt.
    QApplication::setQuitOnLastWindowClosed(false);
    app_.setObserver(this);
}

Host::~Host() {
    pointerMoves::forget();
    app_.setObserver(nullptr);
}

int Host::run(tk::Form& startForm) {
    start(startForm);
    if (!app_.hasEnded()) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    return 0;
}

// Load and the first showing run here, before the clock: a start that is slow for any reason
// (a loaded machine, valgrind) must not find ticks already due, and the ball starts from its
// laid-out place the moment the loop can show it.
void Host::start(tk::Form& startForm) {
    deliver([&] { app_.start(startForm); });
    clock_.beginWithTheEventLoop();
}

QWidget* Host::window(const tk::Form& form) const {
    return find(form);
}

FormWindow* Host::find(const tk::Form& form) const {
    const auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second.get();
}

// The pointer move held goes before the call, with the ticks due when it came: they are those due
// `movesLag` quanta ago.
void Host::deliverAfterMoves(const std::function<void()>& call, int movesLag) {
    if (motion_) motion_->take();
    const std::function<void()> move = pointerMoves::takeHeld();
    if (depth_ > 0) {
        if (move) waiting_.push_back(move);
        waiting_.push_back(call);
        return;
    }
    ++depth_;
    guarded([&] {
        if (move) {
            clock_.catchUp(movesLag);
            move();
        }
        clock_.catchUp();  // ticks due by now come first, and timers restarted now count from now
        call();
        while (!waiting_.empty()) {
            const std::function<void()> next = std::move(waiting_.front());
            waiting_.erase(waiting_.begin());
            next();
        }
    });
    --depth_;
    syncWindows();
    clock_.reschedule();
    if (motion_) motion_->setPaced(clock_.wakesWithinAQuantum());
}

// Outside any handler, as showing or sizing a window raises Qt events that call in again.
void Host::syncWindows() {
    if (depth_ > 0) return;
    for (auto& [form, window] : windows_) {
        window->sync();
        if (motion_ && window->isVisible()) motion_->watch(*window);
    }
}

void Host::formShown(tk::Form& form) {
    if (!find(form)) {
        auto window = std::make_unique<FormWindow>(
            form, [this](const std::function<void()>& f) { deliver(f); });
        if (motion_) window->setBeforeInput([this] { motion_->sync(); });
        windows_.emplace(&form, std::move(window));
    }
    syncWindows();
}

void Host::formHidden(tk::Form&) {
    syncWindows();
}

void Host::formResized(tk::Form&) {
    syncWindows();
}

void Host::formInvalidated(tk::Form& form, const tk::RectF& box) {
    if (FormWindow* w = find(form)) w->invalidate(box);
}

void Host::programEnded() {
    if (loop_) loop_->quit();
}

}  // namespace qt
