#include "FormWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "EventGuard.h"
#include "KeyMap.h"
#include "Painter.h"
#include "Twips.h"
#include "toolkit/Keys.h"

namespace qt {

namespace {

tk::WindowState stateOf(Qt::WindowStates s) {
    if (s & Qt::WindowMinimized) return tk::WindowState::Minimized;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return tk::WindowState::Maximized;
    return tk::WindowState::Normal;
}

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
    sinceCreated_.start();
    sizeRetry_.setSingleShot(true);
    // A coarse timer may fire a few milliseconds early, while the window manager's answer still
    // counts as fresh, and the retry would find nothing to do: with the game paused no tick asks
    // again, and a dragged frame would keep the dragged size.
    sizeRetry_.setTimerType(Qt::PreciseTimer);
    connect(&sizeRetry_, &QTimer::timeout, this, [this] { applySize(); });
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
// update() would post a request and wake the event loop a second time to paint.
void FormWindow::paintChanges() {
    if (changed_.isEmpty()) return;
    const QRegion r = std::exchange(changed_, QRegion());
    repaint(r);
}

void FormWindow::firstShow() {
    shownBefore_ = true;
    if (form_.frame().startPosition != tk::StartPosition::CenterScreen) return;
    const QScreen* s = screen();
    if (!s) return;
    // The frame is not known before the window manager adds it: the client area is centred.
    const QRect screenArea = s->availableGeometry();
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screenArea);
    if (screenArea.contains(centred))
        setGeometry(centred);
    else  // larger than the screen: the frame's corner on it, so the caption can still be reached
        move(std::max(centred.left(), screenArea.left()),
             std::max(centred.top(), screenArea.top()));
}

void FormWindow::applySize() {
    const QSize wanted = clientPixels(form_);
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
    if (e->type() == QEvent::WindowStateChange) reportFrame();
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
