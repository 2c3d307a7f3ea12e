#include "qt/window/FormWindow.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "qt/keys/KeyMap.h"
#include "qt/paint/Painter.h"
#include "qt/paint/Twips.h"
#include "qt/window/EventGuard.h"
#include "qt/window/WindowSystem.h"
#include "toolkit/Keys.h"

namespace qt {

namespace {

tk::WindowState stateOf(Qt::WindowStates s) {
    if (s & Qt::WindowMinimized) return tk::WindowState::Minimized;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return tk::WindowState::Maximized;
    return tk::WindowState::Normal;
}

// A frame without a maximise button keeps its size. A Wayland client cannot refuse a maximise once
// the compositor offers one, and only a fixed size (minimum = maximum) keeps the offer away; X11
// window managers read the same hint from WM_NORMAL_HINTS, and a tiling one may float such a
// window. A window system that maximises or fullscreens it all the same is turned back
// (WindowPlace).
bool holdsItsSize(const tk::Frame& frame) {
    return !frame.maximizeButton;
}

Qt::WindowFlags flagsFor(const tk::Frame& frame) {
    if (frame.maximizeButton) return Qt::Window;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

// The key's own modifier counts as held while it goes down, as the desktop reports it.
constexpr tk::key::Row<int> ownModifiers[] = {
    {Qt::Key_Shift, tk::shiftMask}, {Qt::Key_Control, tk::ctrlMask}, {Qt::Key_Alt, tk::altMask}};

}  // namespace

FormWindow::FormWindow(tk::Form& form, WindowSystem& system, Deliver deliver, Input input)
    : QWidget(nullptr, flagsFor(form.frame())),
      host::FormView(form),
      system_(system),
      deliver_(std::move(deliver)),
      input_(std::move(input)),
      place_(*this, system, holdsItsSize(form.frame()), [this] { applySize(); }) {
    setWindowTitle(QString::fromStdString(form.caption()));
    setAttribute(Qt::WA_OpaquePaintEvent);  // the painter fills every pixel it is asked for
    setMouseTracking(true);                 // moves without a button held count too
    setFocusPolicy(Qt::StrongFocus);
    resize(clientPixels(form));
    if (holdsItsSize(form.frame())) setFixedSize(clientPixels(form));
    system_.prepare(*this);
    sinceCreated_.start();
    sizeRetry_.setSingleShot(true);
    // A coarse timer may fire a few milliseconds early, while the window manager's answer still
    // counts as fresh, and the retry would find nothing to do: with the game paused no tick asks
    // again, and a dragged frame would keep the dragged size.
    sizeRetry_.setTimerType(Qt::PreciseTimer);
    connect(&sizeRetry_, &QTimer::timeout, this, [this] { applySize(); });
    truthCheck_.setSingleShot(true);
    connect(&truthCheck_, &QTimer::timeout, this, [this] { checkTrueSize(); });
}

void FormWindow::sync() {
    const Step step = follow();
    if (!isShown()) {
        endTickPainter();
        if (isVisible()) hide();
        return;
    }
    applySize();
    if (step.what == Step::Show) {
        if (step.centre) place_.centre();
        show();  // the first expose paints it all
        return;
    }
    paintChanges();
}

// Painted at once, at the end of the call that changed them: a tick costs one wake-up, where an
// update() would post a request and wake the event loop a second time to paint. Straight into the
// window's backing store, not through repaint(): QWidget's dirty marking, paint event and
// drawWidget cost more than painting the ball's two boxes.
void FormWindow::paintChanges() {
    if (!hasChanges()) return;
    const QRegion painted = toQRegion(takeChanges());
    QBackingStore* store = backingStore();
    QWindow* window = windowHandle();
    if (!store || !window || !window->isExposed() || store->size() != size()) {
        endTickPainter();  // the repaint may make the store's image anew
        repaint(painted);  // Qt has not sized the store for the window yet: it paints it all anyway
        return;
    }
    if (!triedSurface_) {
        triedSurface_ = true;
        surface_ = system_.openSurface(*this);
    }
    const auto paint = [&](QPainter& p) {
        guarded([&] { paintBoxes(p, form(), painted, *this, pressed()); });
    };
    if (QImage* image = surface_ ? rgb32Image(store->paintDevice()) : nullptr)
        if (surface_->paint(*image, painted, paint)) return;
    endTickPainter();
    store->beginPaint(painted);
    if (surface_) surface_->qtPaints(store->paintDevice());
    {
        QPainter p(store->paintDevice());
        paint(p);
    }
    store->endPaint();
    store->flush(painted, window);
}

void FormWindow::applySize() {
    const QSize wanted = clientPixels(form());
    if (place_.holding(wanted)) return;
    // A size the window manager insists on is the window's, until it changes: Qt would
    // otherwise hold the window to its fixed size and ask for it at every word from the server.
    const bool given = sizes_.given().isValid() && sizes_.given() == size();
    if (holdsItsSize(form().frame()) && !given &&
        (minimumSize() != wanted || maximumSize() != wanted))
        setFixedSize(wanted);
    if (!isVisible()) {
        resize(wanted);  // nobody to ask yet
        return;
    }
    const SizeRequests::Decision d = sizes_.decide(wanted, size(), sinceCreated_.elapsed());
    if (d.ask) {
        resize(wanted);
        truthCheck_.start(truthCheckMs);
    } else if (d.retryAt)
        sizeRetry_.start(int(std::max<std::int64_t>(*d.retryAt - sinceCreated_.elapsed(), 0)));
}

// The size asked for was refused with no word (a tile): Qt took it all the same, and
// painted only that corner of the window. Taken as the server has it when nobody drags.
void FormWindow::checkTrueSize() {
    const std::optional<QSize> real = system_.trueSize(*this);
    if (!real || *real == size()) return;
    sizes_.resized(*real, sinceCreated_.elapsed(), system_.buttonHeld());
    if (sizes_.given() != *real) return;  // a drag: the retry asks again
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(*real);
}

host::PixelSize FormWindow::paintedSize() const {
    return pixelSize(*this);
}

// --- events

bool FormWindow::event(QEvent* e) {
    if (e->type() == QEvent::UpdateRequest) endTickPainter();  // Qt's own repaint comes
    // Taken here, before QWidget would spend Tab on moving the focus.
    if (e->type() == QEvent::KeyPress) {
        keyPress(static_cast<const QKeyEvent&>(*e));
        return true;
    }
    return QWidget::event(e);
}

void FormWindow::keyPress(const QKeyEvent& e) {
    // A synthesised event (QTest, the offscreen platform) carries no keycode.
    int code = e.nativeScanCode() != 0 ? system_.keyCode(e) : 0;
    if (code == 0) code = virtualKey(e.key(), e.modifiers());
    if (code == 0) return;
    input_({.form = &form(),
            .kind = host::InputEvent::Kind::Key,
            .code = code,
            .shift = modifierMask(e.modifiers()) | tk::key::lookUp(ownModifiers, e.key())},
           Flush::Now);
}

// Qt paints into the backing store, and may make it anew, only after an event that comes here
// first (or an exposure, which the surface sees itself): the surface's painter lets go of it then.
void FormWindow::endTickPainter() {
    if (surface_) surface_->release();
}

void FormWindow::paintEvent(QPaintEvent* e) {
    endTickPainter();
    if (surface_ && backingStore()) surface_->qtPaints(backingStore()->paintDevice());
    QPainter p(this);
    guarded([&] { paintForm(p, form(), e->rect(), *this, pressed()); });
}

// Moves from the window system's queue merge while they wait; one sent straight to the window has
// no queue behind it and goes at once.
void FormWindow::mouseMoveEvent(QMouseEvent* e) {
    takeInput(host::InputEvent::Kind::Move, *e,
              e->spontaneous() ? Flush::AfterThePass : Flush::Now);
}

void FormWindow::mousePressEvent(QMouseEvent* e) {
    takeInput(host::InputEvent::Kind::Press, *e, Flush::Now);
}

void FormWindow::mouseReleaseEvent(QMouseEvent* e) {
    takeInput(host::InputEvent::Kind::Release, *e, Flush::Now);
}

void FormWindow::takeInput(host::InputEvent::Kind kind, const QMouseEvent& e, Flush flush) {
    const QPointF at = e.position() * tk::twipsPerPixel;
    input_({.form = &form(),
            .kind = kind,
            .code = kind == host::InputEvent::Kind::Move ? 0 : buttonMask(e.button()),
            .buttons = buttonMask(e.buttons()),
            .shift = modifierMask(e.modifiers()),
            .x = float(at.x()),
            .y = float(at.y())},
           flush);
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    endTickPainter();
    system_.resized(*this);
    sizes_.resized(e->size(), sinceCreated_.elapsed(), system_.buttonHeld());
    reportFrame();
}

void FormWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    reportFrame();
    place_.stateChanged();
}

void FormWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    place_.moved();
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // The toolkit decides: it hides the form, and ends the program when no window is left.
    e->ignore();
    deliver_([this] { form().closeRequested(); });
}

// The state and size are read when the call runs, so a report held back behind a running handler
// tells the latest.
void FormWindow::reportFrame() {
    if (!isVisible()) return;
    deliver_([this] {
        form().frameChanged(stateOf(windowState()), float(width()) * tk::twipsPerPixel,
                            float(height()) * tk::twipsPerPixel);
    });
}

}  // namespace qt
