#include "qt/window/WindowPlace.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <utility>

#include "qt/window/WindowSystem.h"

namespace qt {

namespace {

constexpr Qt::WindowStates wholeScreen = Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

WindowPlace::WindowPlace(QWidget& window, WindowSystem& system, bool keepsSize,
                         std::function<void()> askSize)
    : window_(window), system_(system), keepsSize_(keepsSize), askSize_(std::move(askSize)) {
    clock_.start();
    connect(&framing_, &QTimer::timeout, this, [this] { centreOnceFramed(); });
    placeSettle_.setSingleShot(true);
    connect(&placeSettle_, &QTimer::timeout, this, [this] {
        if (window_.windowState() == Qt::WindowNoState && !placeBack_.isActive())
            place_ = clientCorner();
    });
    connect(&placeBack_, &QTimer::timeout, this, [this] { putBack(); });
    holdEnd_.setSingleShot(true);
    connect(&holdEnd_, &QTimer::timeout, this, [this] {
        // The hold's end is now, whatever the clock says: a coarse timer may come a little early,
        // and with nothing else to ask (the game paused) the hold would never end.
        heldUntil_ = std::min<std::int64_t>(heldUntil_, clock_.elapsed());
        askSize_();
    });
    if (!keepsSize_) return;
    // The native window now, to hear of a maximise the moment it is asked for: Qt's own title
    // bar on Wayland asks for it whatever the size hints say.
    window_.winId();
    connect(window_.windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState s) {
        if (s == Qt::WindowMaximized || s == Qt::WindowFullScreen) hold();
    });
    connect(window_.windowHandle(), &QWindow::screenChanged, this,
            [this](QScreen* s) { watchScreen(s); });
    watchScreen(window_.windowHandle()->screen());
}

void WindowPlace::watchScreen(QScreen* screen) {
    disconnect(screenWatch_);
    if (screen)
        screenWatch_ =
            connect(screen, &QScreen::availableGeometryChanged, this, [this] { screenChanged(); });
}

// Positions are the client area's (QWindow's), which the window system reports as they are;
// the frame around it is the window manager's word where it gives one, else Qt's.
QPoint WindowPlace::clientCorner() const {
    const QWindow* w = window_.windowHandle();
    return w ? w->position() : window_.geometry().topLeft();
}

// The client area's corner as the server has it now, where Qt's word may lag.
QPoint WindowPlace::trueCorner() const {
    if (const std::optional<WindowSystem::Placement> p = system_.placement(window_))
        return p->client.topLeft();
    return clientCorner();
}

QMargins WindowPlace::frameMargins() const {
    if (const std::optional<QMargins> m = system_.frameExtents(window_)) return *m;
    // Many window managers say nothing of their frame: the frame as it stands on the screen.
    const std::optional<WindowSystem::Placement> p = system_.placement(window_);
    const bool seen = p && p->frame.contains(p->client);
    const QRect f = seen ? p->frame : window_.frameGeometry();
    const QRect g = seen ? p->client : window_.geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// --- centring

void WindowPlace::centre() {
    centreFrame();
    centring_.start();
    framing_.start(framingLookMs);
}

// Where the client area's corner stands when what the player sees as the window, frame and caption
// included, is centred. Larger than the screen: the frame's corner on it, so the caption can
// still be reached.
std::optional<QPoint> WindowPlace::centredCorner() const {
    const QScreen* s = window_.screen();
    if (!s) return std::nullopt;
    const QRect screenArea = s->availableGeometry();
    const QMargins m = frameMargins();
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                              window_.size().grownBy(m), screenArea);
    return QPoint(std::max(centred.left(), screenArea.left()) + m.left(),
                  std::max(centred.top(), screenArea.top()) + m.top());
}

// Moved by its client area's corner: Qt tells the window manager so (static gravity), and
// needs no frame of its own reckoning for it.
void WindowPlace::centreFrame() {
    const std::optional<QPoint> corner = centredCorner();
    if (!corner) return;
    window_.winId();  // the native window, to be placed before it is first shown
    if (*corner != clientCorner()) window_.windowHandle()->setPosition(*corner - shift_);
    place_ = *corner;
}

// A move of the framed window while it is being centred, its answer read at the next look.
void WindowPlace::ask(QPoint corner) {
    asking_.start();
    asked_ = corner - shift_;
    askedMargins_ = frameMargins();
    askedConfigures_ = system_.configures();
    window_.windowHandle()->setPosition(asked_);
    place_ = corner;
}

void WindowPlace::screenChanged() {
    const QScreen* s = window_.screen();
    if (!s || window_.windowState() != Qt::WindowNoState) return;
    const QRect frame = QRect(clientCorner(), window_.size()).marginsAdded(frameMargins());
    if (!s->availableGeometry().contains(frame)) centreFrame();
}

// Qt's frame geometry is the client area until the window manager has framed the window, and for
// a moment while it reparents it can be the manager's new frame before the client is in it, too
// small to centre by. Only a frame around the whole client area counts.
bool WindowPlace::framed() const {
    if (system_.frameExtents(window_)) return true;  // the window manager's own word
    if (const std::optional<WindowSystem::Placement> p = system_.placement(window_))
        return p->frame != p->client && p->frame.contains(p->client);
    const QRect frame = window_.frameGeometry();
    return frame.size() != window_.size() && frame.contains(window_.geometry());
}

// Looked at as the window is moved, which it is as it is framed, and every framingLookMs, until the
// framed window is seen centred: a window manager may report its frame a moment later, and one
// that places new windows itself may do so after our move, from a size it read before. One that
// frames nothing leaves the client area centred, and after a few seconds the window is the
// player's to place.
void WindowPlace::centreOnceFramed() {
    if (!centring_.isValid()) return;
    if (centring_.elapsed() <= framingMs) {
        if (!framed() || window_.isMaximized() || window_.isFullScreen() || window_.isMinimized())
            return;
        const std::optional<QPoint> corner = centredCorner();
        if (!corner) return;
        const QPoint at = trueCorner();
        if (asking_.isValid()) {
            // Answered once the window manager has told the window where it is, and had a moment
            // for the rest of its work, or at once where Qt holds the window to be there already
            // (a border on the client: Qt's place is the border's corner) and so asks nothing; a
            // move never answered is asked again.
            const bool told = system_.configures() != askedConfigures_ || clientCorner() == asked_;
            if (asking_.elapsed() < (told ? answerMs : noAnswerMs)) return;
            asking_.invalidate();
            // The next move corrected by the difference, where the frame stayed as it was and the
            // client landed no further off than the frame's own corner (a window manager that
            // placed the window itself, or refused the move, teaches nothing). An answer read
            // too soon is put right by the next.
            const QPoint off = at - asked_;
            const QMargins m = frameMargins();
            if (told && m == askedMargins_ && off.x() >= 0 && off.y() >= 0 && off.x() <= m.left() &&
                off.y() <= m.top())
                shift_ = off;
        }
        if (*corner != at) {
            ask(*corner);
            centredSince_.invalidate();
            return;
        }
        // Qt may learn the frame's true extents a moment after it first looks framed.
        if (!centredSince_.isValid()) centredSince_.start();
        if (centredSince_.elapsed() < framingSettleMs) return;
    }
    centring_.invalidate();
    centredSince_.invalidate();
    framing_.stop();
}

// --- a window that keeps its size and place

// A move in the normal state is the player's once it has settled: a window manager that maximises
// or fullscreens a window may move it to the corner before it reports the new state.
void WindowPlace::moved() {
    centreOnceFramed();
    if (keepsSize_ && window_.windowState() == Qt::WindowNoState && !placeBack_.isActive())
        placeSettle_.start(placeSettleMs);
}

void WindowPlace::stateChanged() {
    if (!keepsSize_ || !(window_.windowState() & wholeScreen)) return;
    placeSettle_.stop();  // the move to the corner came just before the state: not the player's
    // Put back at once by a window system that insists: played at the size given, held (nothing
    // asked of its size) while it lasts.
    const bool insists = sinceRefusal_.isValid() && sinceRefusal_.elapsed() < insistMs;
    if (insists) {
        accepted_ = true;
        QTimer::singleShot(0, this, [this] { fill(); });
        return;
    }
    remapped_ = false;
    // Turned back after the window system has had its say, not inside its own event.
    QTimer::singleShot(0, this, [this] { refuse(); });
}

// A Wayland compositor that has configured a window maximised or fullscreen wants a surface of
// exactly the size it gave (or may end the connection), until it has configured the window
// normal again. So from the moment a whole-screen state is asked for, the window takes any size
// and nothing is asked of it; the state is refused, and the size is asked again once the window
// has its own size back, or holdMs after the refusal at the latest.
void WindowPlace::hold() {
    held_ = true;
    heldUntil_ = std::numeric_limits<std::int64_t>::max();
    holdEnd_.stop();
    window_.setMinimumSize(0, 0);
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool WindowPlace::holding(QSize wanted) {
    if (!held_) return false;
    // Taken as the window system insists, until it gives the window its own size back: Qt's own
    // idea of the state is no guide, as a resize takes a widget out of its maximised state.
    if (accepted_) {
        if (window_.size() != wanted) return true;
        accepted_ = false;
    }
    const QWindow* w = window_.windowHandle();
    const bool wholeScreenNow = w && (w->windowStates() & wholeScreen);
    if (!wholeScreenNow && (window_.size() == wanted || clock_.elapsed() >= heldUntil_))
        held_ = false;
    return held_;
}

// Some window managers move the window to the corner for a fullscreen they were asked for and
// leave it there when it is turned back, or move it there again a moment later: for a while after
// a refusal it goes back to where the player left it, each time it is found elsewhere.
void WindowPlace::refuse() {
    placeSettle_.stop();
    sinceRefusal_.start();
    window_.setWindowState(window_.windowState() & ~wholeScreen);
    heldUntil_ = clock_.elapsed() + holdMs;
    holdEnd_.start(holdMs);
    placeBackTicks_ = 0;
    placeBack_.start(placeBackMs);
}

// A Wayland compositor's size for the state comes with the state, while the window still holds to
// its own size, and Qt clamps it: taken now, as the compositor gave it (the screen, less Qt's
// own title bar). An X11 window manager sets the size itself.
void WindowPlace::fill() {
    const QScreen* s = window_.screen();
    if (!s || system_.sizesWholeScreen()) return;
    const Qt::WindowStates state = window_.windowState();
    if (!(state & wholeScreen)) return;
    const QRect area = (state & Qt::WindowFullScreen) ? s->geometry() : s->availableGeometry();
    window_.resize(area.size().shrunkBy(window_.windowHandle()->frameMargins()));
}

void WindowPlace::putBack() {
    if (++placeBackTicks_ >= placeBackTimes) placeBack_.stop();
    // A window manager that never heard the refusal (it keeps a maximised flag of its own that
    // no _NET_WM_STATE message clears) forgets the state when the window is shown anew.
    if (placeBackTicks_ == holdMs / placeBackMs && !remapped_ && system_.wholeScreen(window_)) {
        remapped_ = true;
        window_.hide();
        system_.forgetWholeScreen(window_);  // Qt keeps what it finds on a withdrawn window
        window_.show();
        return;
    }
    if (window_.windowState() != Qt::WindowNoState) return;
    if (clientCorner() != place_) window_.windowHandle()->setPosition(place_ - shift_);
}

}  // namespace qt
