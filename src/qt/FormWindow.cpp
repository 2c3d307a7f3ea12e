#include "FormWindow.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <utility>

#include "EventGuard.h"
#include "KeyMap.h"
#include "Painter.h"
#include "PointerMoves.h"
#include "Twips.h"
#include "WindowClass.h"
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
// window managers read the same hint from WM_NORMAL_HINTS (and i3 floats such a window rather
// than tile it). A window manager that maximises or fullscreens it all the same is turned back.
bool holdsItsSize(const tk::Frame& frame) {
    return !frame.maximizeButton;
}

constexpr Qt::WindowStates wholeScreen = Qt::WindowMaximized | Qt::WindowFullScreen;

Qt::WindowFlags flagsFor(const tk::Frame& frame) {
    if (frame.maximizeButton) return Qt::Window;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

QPointF twips(const QMouseEvent& e) {
    return e.position() * tk::twipsPerPixel;
}

// The key's own modifier counts as held while it goes down, as the desktop reports it.
int ownModifier(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Shift:
            return tk::shiftMask;
        case Qt::Key_Control:
            return tk::ctrlMask;
        case Qt::Key_Alt:
            return tk::altMask;
        default:
            return 0;
    }
}

}  // namespace

FormWindow::FormWindow(tk::Form& form, Deliver deliver)
    : QWidget(nullptr, flagsFor(form.frame())), form_(form), deliver_(std::move(deliver)) {
    setWindowTitle(QString::fromStdString(form.caption()));
    setAttribute(Qt::WA_OpaquePaintEvent);  // the painter fills every pixel it is asked for
    setMouseTracking(true);                 // moves without a button held count too
    setFocusPolicy(Qt::StrongFocus);
    resize(clientPixels(form));
    if (holdsItsSize(form.frame())) {
        setFixedSize(clientPixels(form));
        // The native window now, to hear of a maximise the moment it is asked for: Qt's own
        // title bar on Wayland asks for it whatever the size hints say.
        winId();
        connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState s) {
            if (s == Qt::WindowMaximized || s == Qt::WindowFullScreen) holdForWindowSystem();
        });
    }
    setWindowClass(*this, QGuiApplication::desktopFileName());
    sinceCreated_.start();
    sizeRetry_.setSingleShot(true);
    // A coarse timer may fire a few milliseconds early, while the window manager's answer still
    // counts as fresh, and the retry would find nothing to do: with the game paused no tick asks
    // again, and a dragged frame would keep the dragged size.
    sizeRetry_.setTimerType(Qt::PreciseTimer);
    connect(&sizeRetry_, &QTimer::timeout, this, [this] { applySize(); });
    placeSettle_.setSingleShot(true);
    connect(&placeSettle_, &QTimer::timeout, this, [this] {
        if (windowState() == Qt::WindowNoState && !placeBack_.isActive()) place_ = pos();
    });
    connect(&placeBack_, &QTimer::timeout, this, [this] { putBack(); });
    connect(&framing_, &QTimer::timeout, this, [this] { centreOnceFramed(); });
}

void FormWindow::sync() {
    if (!form_.isVisible()) {
        setPressed(nullptr);
        changed_ = QRegion();
        if (isVisible()) hide();
        return;
    }
    applySize();
    if (!isVisible()) {
        if (!shownBefore_) firstShow();
        changed_ = QRegion();  // the first expose paints it all
        show();
        return;
    }
    paintChanges();
}

// Painted at once, at the end of the call that changed them: a tick costs one wake-up, where an
// update() would post a request and wake the event loop a second time to paint. Straight into the
// window's backing store, not through repaint(): QWidget's dirty marking, paint event and
// drawWidget cost more than painting the ball's two boxes.
void FormWindow::paintChanges() {
    if (changed_.isEmpty()) return;
    const QRegion r = std::exchange(changed_, QRegion());
    QBackingStore* store = backingStore();
    QWindow* window = windowHandle();
    if (!store || !window || !window->isExposed() || store->size() != size()) {
        repaint(r);  // Qt has not sized the store for the window yet: it paints it all anyway
        return;
    }
    // Painting a little more than asked is exact, and one box is one upload to the window system:
    // the ball's old and new boxes overlap, and so do most of a tick's changes.
    const QRect bounds = r.boundingRect();
    qint64 area = 0;
    for (const QRect& box : r) area += qint64(box.width()) * box.height();
    const QRegion painted = area * 2 >= qint64(bounds.width()) * bounds.height() ? bounds : r;
    store->beginPaint(painted);
    {
        QPainter p(store->paintDevice());
        guarded([&] {
            for (const QRect& box : painted) {
                p.setClipRect(box);
                paintForm(p, form_, box, *this, pressed_);
            }
        });
    }
    store->endPaint();
    store->flush(painted, window);
}

void FormWindow::firstShow() {
    shownBefore_ = true;
    if (form_.frame().startPosition != tk::StartPosition::CenterScreen) return;
    // The frame is not known before the window manager adds it: the client area is centred now,
    // and the framed window once its frame is known (centreFrame).
    centreFrame();
    centring_.start();
    framing_.start(framingLookMs);
}

// A window that keeps its size keeps its place too. Some window managers move it to the corner
// for a fullscreen they were asked for and leave it there when it is turned back (icewm, fluxbox),
// or move it there again a moment later (fluxbox): for a while after a refusal it goes back to
// where the player left it, each time it is found elsewhere.
void FormWindow::refuseWholeScreen() {
    placeSettle_.stop();  // the move to the corner came just before the state: not the player's
    setWindowState(windowState() & ~wholeScreen);
    heldUntil_ = sinceCreated_.elapsed() + holdMs;
    sizeRetry_.start(int(holdMs));
    placeBackTicks_ = 0;
    placeBack_.start(placeBackMs);
}

void FormWindow::putBack() {
    if (++placeBackTicks_ >= placeBackTimes) placeBack_.stop();
    if (windowState() != Qt::WindowNoState) return;
    if (pos() != place_) move(place_);
}

// Centres what the player sees as the window, frame and caption included: Qt's frame geometry is
// the client area until the window manager has framed it (it reports _NET_FRAME_EXTENTS then).
void FormWindow::centreFrame() {
    const QScreen* s = screen();
    if (!s) return;
    const QRect screenArea = s->availableGeometry();
    const QRect frame = frameGeometry();
    const QRect centred =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frame.size(), screenArea);
    // Larger than the screen: the frame's corner on it, so the caption can still be reached.
    const QPoint corner(std::max(centred.left(), screenArea.left()),
                        std::max(centred.top(), screenArea.top()));
    if (corner != frame.topLeft()) move(corner);  // move() places the frame's corner
    place_ = corner;
}

// Looked at as the window is moved, which it is as it is framed, and every framingLookMs, as a
// window manager may report its frame (_NET_FRAME_EXTENTS) a moment later; one that frames
// nothing leaves the client area centred, and after a few seconds the window is the player's to
// place.
void FormWindow::centreOnceFramed() {
    if (!centring_.isValid()) return;
    if (centring_.elapsed() <= framingMs) {
        if (frameGeometry().size() == size() || isMaximized() || isFullScreen() || isMinimized())
            return;
        centreFrame();
    }
    centring_.invalidate();
    framing_.stop();
}

// A Wayland compositor that has configured a window maximised or fullscreen wants a surface of
// exactly the size it gave (weston ends the connection otherwise), until it has configured the
// window normal again. So from the moment a whole-screen state is asked for, the window takes any
// size and nothing is asked of it; the state is refused, and the size is asked again once the
// window has its own size back, or holdMs after the refusal at the latest.
void FormWindow::holdForWindowSystem() {
    held_ = true;
    heldUntil_ = std::numeric_limits<std::int64_t>::max();
    sizeRetry_.stop();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool FormWindow::stillHeld(QSize wanted) {
    if (!held_) return false;
    const bool wholeScreenNow = windowHandle() && (windowHandle()->windowStates() & wholeScreen);
    if (!wholeScreenNow && (size() == wanted || sinceCreated_.elapsed() >= heldUntil_))
        held_ = false;
    return held_;
}

void FormWindow::applySize() {
    const QSize wanted = clientPixels(form_);
    if (stillHeld(wanted)) return;
    if (holdsItsSize(form_.frame()) && (minimumSize() != wanted || maximumSize() != wanted))
        setFixedSize(wanted);
    if (!isVisible()) {
        resize(wanted);  // nobody to ask yet
        return;
    }
    const SizeRequests::Decision d = sizes_.decide(wanted, size(), sinceCreated_.elapsed());
    if (d.ask)
        resize(wanted);
    else if (d.retryAt)
        sizeRetry_.start(int(std::max<std::int64_t>(*d.retryAt - sinceCreated_.elapsed(), 0)));
}

void FormWindow::invalidate(const tk::RectF& box) {
    const QRect r = dirtyPixels(box, size()) & rect();
    if (!r.isEmpty()) changed_ += r;
}

void FormWindow::setPressed(const tk::CommandButton* button) {
    if (button == pressed_) return;
    for (const tk::CommandButton* b : {pressed_, button})
        if (b) invalidate(b->bounds());
    pressed_ = button;
}

// --- events

bool FormWindow::event(QEvent* e) {
    if (e->type() == QEvent::Move) centreOnceFramed();
    // Taken here, before QWidget would spend Tab on moving the focus.
    if (e->type() == QEvent::KeyPress) {
        keyPress(static_cast<const QKeyEvent&>(*e));
        return true;
    }
    return QWidget::event(e);
}

void FormWindow::keyPress(const QKeyEvent& e) {
    const int code = virtualKey(e);
    if (code == 0) return;
    const int shift = modifierMask(e.modifiers()) | ownModifier(e.key());
    deliver_([this, code, shift] { form_.keyDown(code, shift); });
}

void FormWindow::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    guarded([&] { paintForm(p, form_, e->rect(), *this, pressed_); });
}

void FormWindow::mouseMoveEvent(QMouseEvent* e) {
    const int buttons = buttonMask(e->buttons());
    const int shift = modifierMask(e->modifiers());
    const QPointF at = twips(*e);
    if (buttons == 0) setPressed(nullptr);  // a release that never came: no button is held now
    // Moves from the window system's queue merge while they wait (PointerMoves.h); one sent
    // straight to the window has no queue behind it and goes at once.
    if (e->spontaneous())
        pointerMoves::hold(form_, buttons, shift, float(at.x()), float(at.y()), deliver_);
    else
        deliver_([=, this] { form_.pointerMove(buttons, shift, float(at.x()), float(at.y())); });
}

void FormWindow::mousePressEvent(QMouseEvent* e) {
    const int button = buttonMask(e->button());
    const int buttons = buttonMask(e->buttons());
    const int shift = modifierMask(e->modifiers());
    const QPointF at = twips(*e);
    if (button == tk::leftButton && buttons == tk::leftButton) {
        const tk::Control* target = form_.pointerTarget(float(at.x()), float(at.y()));
        if (target && target->kind() == tk::ControlKind::CommandButton)
            setPressed(static_cast<const tk::CommandButton*>(target));
    }
    deliver_(
        [=, this] { form_.pointerPress(button, buttons, shift, float(at.x()), float(at.y())); });
}

void FormWindow::mouseReleaseEvent(QMouseEvent* e) {
    const int button = buttonMask(e->button());
    const int buttons = buttonMask(e->buttons());
    const int shift = modifierMask(e->modifiers());
    const QPointF at = twips(*e);
    if (buttons == 0) setPressed(nullptr);
    deliver_(
        [=, this] { form_.pointerRelease(button, buttons, shift, float(at.x()), float(at.y())); });
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    sizes_.resized(e->size());
    reportFrame();
}

void FormWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    reportFrame();
    // Turned back after the window system has had its say, not inside its own event.
    if (holdsItsSize(form_.frame()) && (windowState() & wholeScreen)) {
        placeSettle_.stop();
        QTimer::singleShot(0, this, [this] { refuseWholeScreen(); });
    }
}

// A move in the normal state is the player's once it has settled: a window manager that maximises
// or fullscreens a window may move it to the corner before it reports the new state.
void FormWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (holdsItsSize(form_.frame()) && windowState() == Qt::WindowNoState && !placeBack_.isActive())
        placeSettle_.start(placeSettleMs);
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // The toolkit decides: it hides the form, and ends the program when no window is left.
    e->ignore();
    deliver_([this] { form_.closeRequested(); });
}

// The state and size are read when the call runs, so a report held back behind a running handler
// tells the latest.
void FormWindow::reportFrame() {
    if (!isVisible()) return;
    deliver_([this] {
        form_.frameChanged(stateOf(windowState()), float(width()) * tk::twipsPerPixel,
                           float(height()) * tk::twipsPerPixel);
    });
}

}  // namespace qt
