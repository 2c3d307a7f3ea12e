#include "X11Motion.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "FormWindow.h"
#include "toolkit/Keys.h"

// Last: its macros would clash with Qt's names.
#include <X11/Xlib.h>

namespace qt {

namespace {

constexpr std::uint32_t anyButton = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                    XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;

// Alt is the first of the numbered modifiers on every X keyboard map that has it.
int shiftOf(std::uint16_t state) {
    return (state & XCB_MOD_MASK_SHIFT ? tk::shiftMask : 0) |
           (state & XCB_MOD_MASK_CONTROL ? tk::ctrlMask : 0) |
           (state & XCB_MOD_MASK_1 ? tk::altMask : 0);
}

std::uint32_t eventMask(xcb_connection_t* c, std::uint32_t window) {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const std::uint32_t mask = reply ? reply->your_event_mask : 0;
    std::free(reply);
    return mask;
}

void setEventMask(xcb_connection_t* c, std::uint32_t window, std::uint32_t mask) {
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

std::uint32_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, std::uint16_t(std::strlen(name)), name), nullptr);
    const std::uint32_t atom = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

std::unique_ptr<X11Motion> X11Motion::open(std::function<void()> movesCame) {
    // Qt takes XInput 2's pointer events unless told not to; they come whatever the core mask.
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        qEnvironmentVariableIsEmpty("QT_XCB_NO_XI2"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display() || !x11->connection()) return nullptr;
    // The server Qt is talking to, however it was named (DISPLAY, -display).
    xcb_connection_t* own = xcb_connect(XDisplayString(x11->display()), nullptr);
    const std::uint32_t barrier = xcb_connection_has_error(own)
                                      ? std::uint32_t(XCB_ATOM_NONE)
                                      : internAtom(own, "_TEGULON_INPUT_BARRIER");
    if (barrier == XCB_ATOM_NONE) {
        xcb_disconnect(own);
        return nullptr;
    }
    return std::unique_ptr<X11Motion>(
        new X11Motion(x11->connection(), own, barrier, std::move(movesCame)));
}

X11Motion::X11Motion(xcb_connection_t* qtConnection, xcb_connection_t* own,
                     std::uint32_t barrierAtom, std::function<void()> movesCame)
    : qt_(qtConnection),
      own_(own),
      barrierAtom_(barrierAtom),
      notifier_(xcb_get_file_descriptor(own), QSocketNotifier::Read),
      movesCame_(std::move(movesCame)) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] {
        take(true);
        movesCame_();
    });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Motion::~X11Motion() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    notifier_.setEnabled(false);
    xcb_disconnect(own_);
}

void X11Motion::watch(FormWindow& window) {
    const auto id = std::uint32_t(window.internalWinId());
    if (id == 0) return;
    auto it = std::find_if(watched_.begin(), watched_.end(),
                           [&](const Watched& w) { return w.window == &window; });
    if (it != watched_.end() && it->id == id) return;
    // Ours first, so that no move falls between the two.
    setEventMask(own_, id,
                 XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS |
                     XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                     XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    setEventMask(qt_, id, eventMask(qt_, id) & ~XCB_EVENT_MASK_POINTER_MOTION);
    window.setMovesTakenElsewhere(true);
    const bool inside = pointerInside(window, id);
    if (it != watched_.end())
        *it = {&window, id, inside};
    else
        watched_.push_back({&window, id, inside});
}

// Asked after the selection, or on the window's mapping: a crossing since then comes as an event,
// read after this. A window not yet mapped where it will show counts as under the pointer.
bool X11Motion::pointerInside(const FormWindow& window, std::uint32_t id) {
    xcb_query_pointer_reply_t* p =
        xcb_query_pointer_reply(own_, xcb_query_pointer(own_, id), nullptr);
    const qreal scale = window.devicePixelRatioF();
    const bool inside =
        !p || (p->same_screen && p->win_x >= 0 && p->win_y >= 0 &&
               p->win_x < window.width() * scale && p->win_y < window.height() * scale);
    std::free(p);
    return inside;
}

bool X11Motion::pointerOverAWindow() const {
    return std::any_of(watched_.begin(), watched_.end(), [](const Watched& w) { return w.inside; });
}

void X11Motion::take(bool read) {
    // With the pointer over no window no move can come, and whatever does come wakes the program.
    if (!read && !pointerOverAWindow()) return;
    while (xcb_generic_event_t* e = xcb_poll_for_event(own_)) {
        const std::uint8_t type = e->response_type & 0x7f;
        if (type == XCB_MOTION_NOTIFY) {
            const auto* m = reinterpret_cast<const xcb_motion_notify_event_t*>(e);
            const auto it = std::find_if(watched_.begin(), watched_.end(),
                                         [&](const Watched& w) { return w.id == m->event; });
            if (it != watched_.end() && !(m->state & anyButton)) {
                // A move with no button while Qt still counts one held: the release is on its way.
                if (!awaited_ && it->window->qtHoldsButtons()) {
                    buttonFence_ = true;
                    fence(it->id);
                }
                const qreal scale = it->window->devicePixelRatioF();
                hold({it->window, shiftOf(m->state),
                      QPointF(m->event_x / scale, m->event_y / scale)});
            }
        } else if (type == XCB_KEY_PRESS) {
            fence(reinterpret_cast<const xcb_key_press_event_t*>(e)->event);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(e);
            for (Watched& w : watched_)
                if (w.id == m->window) w.inside = pointerInside(*w.window, w.id);
        } else if (type == XCB_ENTER_NOTIFY || type == XCB_LEAVE_NOTIFY) {
            const auto* c = reinterpret_cast<const xcb_enter_notify_event_t*>(e);
            for (Watched& w : watched_)
                if (w.id == c->event && c->detail != XCB_NOTIFY_DETAIL_INFERIOR)
                    w.inside = type == XCB_ENTER_NOTIFY;
        }
        std::free(e);
    }
    // One barrier for the keys of one reading: it comes to Qt behind them all.
    if (barrierWindow_) {
        sendBarrier(barrierWindow_);
        barrierWindow_ = 0;
    }
    if (xcb_connection_has_error(own_) && !broken_) giveBack();
}

void X11Motion::sync() {
    if (broken_) return;
    std::free(xcb_get_input_focus_reply(own_, xcb_get_input_focus(own_), nullptr));
    take(true);
}

void X11Motion::hold(const Move& m) {
    if (!awaited_) {
        m.window->queuedMove(m.shift, m.at);
        return;
    }
    if (!waiting_.empty() && waiting_.back().window == m.window && waiting_.back().shift == m.shift)
        waiting_.back() = m;  // a run of moves waits as its latest
    else
        waiting_.push_back(m);
}

// Qt has input on its way: the moves after it wait for a message through the server to the window,
// which follows it to Qt.
void X11Motion::fence(std::uint32_t window) {
    if (++lastBarrier_ == 0) ++lastBarrier_;
    awaited_ = lastBarrier_;
    barrierWindow_ = window;
}

void X11Motion::sendBarrier(std::uint32_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = barrierAtom_;
    message.data.data32[0] = awaited_;
    // No event mask: the server hands it to the window's maker, Qt.
    xcb_send_event(own_, false, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(own_);
}

bool X11Motion::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* m = static_cast<const xcb_client_message_event_t*>(message);
    if (m->type != barrierAtom_) return false;
    // Qt hands over the input before the barrier once it has read the rest of what came with it:
    // posted, the moves go after that.
    const std::uint32_t serial = m->data.data32[0];
    QMetaObject::invokeMethod(
        &notifier_, [this, serial] { barrierPassed(serial); }, Qt::QueuedConnection);
    return true;
}

void X11Motion::barrierPassed(std::uint32_t serial) {
    if (serial != awaited_) return;  // a later one is on its way
    awaited_ = 0;
    // Qt has handed over all it had: a release it has not given by now never came.
    if (buttonFence_)
        for (const Watched& w : watched_) w.window->forgetHeldButtons();
    buttonFence_ = false;
    for (const Move& m : std::exchange(waiting_, {})) m.window->queuedMove(m.shift, m.at);
    movesCame_();
}

// The connection broke: the moves go to Qt again.
void X11Motion::giveBack() {
    broken_ = true;
    notifier_.setEnabled(false);
    for (const Watched& w : watched_) {
        setEventMask(qt_, w.id, eventMask(qt_, w.id) | XCB_EVENT_MASK_POINTER_MOTION);
        w.window->setMovesTakenElsewhere(false);
    }
    watched_.clear();
    for (const Move& m : std::exchange(waiting_, {})) m.window->queuedMove(m.shift, m.at);
    awaited_ = 0;
}

void X11Motion::setPaced(bool paced) {
    const bool wake = !broken_ && (!paced || !pointerOverAWindow());
    if (notifier_.isEnabled() != wake) notifier_.setEnabled(wake);
}

}  // namespace qt
