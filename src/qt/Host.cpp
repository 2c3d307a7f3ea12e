#include "Host.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>

#include "EventGuard.h"
#include "FormWindow.h"
#include "PointerMoves.h"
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
    : app_(app), clock_(app.timers(), [this](const std::function<void()>& f) { deliver(f); }) {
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

void Host::deliver(const std::function<void()>& call) {
    pointerMoves::deliverHeld();  // a move that came before this call goes before it
    if (depth_ > 0) {
        waiting_.push_back(call);
        return;
    }
    ++depth_;
    guarded([&] {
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
}

// Outside any handler, as showing or sizing a window raises Qt events that call in again.
void Host::syncWindows() {
    if (depth_ > 0) return;
    for (auto& [form, window] : windows_) window->sync();
}

void Host::formShown(tk::Form& form) {
    if (!find(form))
        windows_.emplace(&form, std::make_unique<FormWindow>(
                                    form, [this](const std::function<void()>& f) { deliver(f); }));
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
