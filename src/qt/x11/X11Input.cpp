#include "qt/x11/X11Input.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "qt/x11/X11Layouts.h"
#include "qt/x11/XcbReply.h"
#include "toolkit/Geometry.h"
#include "toolkit/Keys.h"

namespace qt {

namespace {

using Kind = host::InputEvent::Kind;

// What Qt's connection no longer asks for on a window whose input is read here. A button's press
// may go to one client only, and its grab gives that client every move until the release.
constexpr std::uint32_t inputMask =
    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
    XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_MOTION |
    XCB_EVENT_MASK_BUTTON_1_MOTION | XCB_EVENT_MASK_BUTTON_2_MOTION |
    XCB_EVENT_MASK_BUTTON_3_MOTION | XCB_EVENT_MASK_BUTTON_4_MOTION |
    XCB_EVENT_MASK_BUTTON_5_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
// What this connection asks for: the input, and the window's mapping (the pointer may be over
// it from then on).
constexpr std::uint32_t ownMask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                  XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                  XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                  XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// Alt is the first of the numbered modifiers on every X keyboard map that has it.
int shiftOf(std::uint16_t state) {
    return (state & XCB_MOD_MASK_SHIFT ? tk::shiftMask : 0) |
           (state & XCB_MOD_MASK_CONTROL ? tk::ctrlMask : 0) |
           (state & XCB_MOD_MASK_1 ? tk::altMask : 0);
}

int buttonsOf(std::uint16_t state) {
    return (state & XCB_BUTTON_MASK_1 ? tk::leftButton : 0) |
           (state & XCB_BUTTON_MASK_3 ? tk::rightButton : 0) |
           (state & XCB_BUTTON_MASK_2 ? tk::middleButton : 0);
}

// X's buttons 1 to 3; the wheel's (4 to 7) and the side buttons are no buttons of the game's.
constexpr tk::key::Row<std::uint8_t> gameButtons[] = {
    {1, tk::leftButton}, {2, tk::middleButton}, {3, tk::rightButton}};

// The key's own modifier counts as held while it goes down, as the desktop reports it.
constexpr tk::key::Row<std::uint32_t> ownModifiers[] = {
    {XKB_KEY_Shift_L, tk::shiftMask},  {XKB_KEY_Shift_R, tk::shiftMask},
    {XKB_KEY_Control_L, tk::ctrlMask}, {XKB_KEY_Control_R, tk::ctrlMask},
    {XKB_KEY_Alt_L, tk::altMask},      {XKB_KEY_Alt_R, tk::altMask}};

// None once the window is gone.
std::optional<std::uint32_t> eventMask(xcb_connection_t* c, std::uint32_t window) {
    const auto reply =
        owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!reply) return std::nullopt;
    return reply->your_event_mask;
}

// Done once the server has taken it: false if it refused.
bool setEventMask(xcb_connection_t* c, std::uint32_t window, std::uint32_t mask) {
    return !owned(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)));
}

}  // namespace

std::unique_ptr<X11Input> X11Input::open(xcb_connection_t* qtConnection, const char* display,
                                         host::InputQueue& queue, std::function<void()> inputCame) {
    // Qt takes XInput 2's pointer events unless told not to; they come whatever the core mask.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_XI2")) return nullptr;
    xcb_connection_t* own = xcb_connect(display, nullptr);
    std::unique_ptr<X11Layouts> layouts =
        xcb_connection_has_error(own) ? nullptr : X11Layouts::open(own, false);
    if (!layouts) {
        xcb_disconnect(own);
        return nullptr;
    }
    return std::unique_ptr<X11Input>(
        new X11Input(qtConnection, own, std::move(layouts), queue, std::move(inputCame)));
}

X11Input::X11Input(xcb_connection_t* qtConnection, xcb_connection_t* own,
                   std::unique_ptr<X11Layouts> layouts, host::InputQueue& queue,
                   std::function<void()> inputCame)
    : qt_(qtConnection),
      own_(own),
      layouts_(std::move(layouts)),
      queue_(queue),
      notifier_(xcb_get_file_descriptor(own), QSocketNotifier::Read),
      inputCame_(std::move(inputCame)) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] {
        woken_ = true;
        inputCame_();
    });
}

X11Input::~X11Input() {
    notifier_.setEnabled(false);
    layouts_.reset();
    if (own_) xcb_disconnect(own_);
}

X11Input::Watched* X11Input::find(std::uint32_t id) {
    const auto it = std::find_if(watched_.begin(), watched_.end(),
                                 [&](const Watched& w) { return w.id == id; });
    return it == watched_.end() ? nullptr : &*it;
}

void X11Input::watch(QWidget& window, tk::Form& form) {
    if (broken_) return;
    const auto id = std::uint32_t(window.internalWinId());
    if (id == 0) return;
    auto it = std::find_if(watched_.begin(), watched_.end(),
                           [&](const Watched& w) { return w.window == &window; });
    if (it != watched_.end() && it->id == id) return;
    // Qt's first, and taken by the server before ours: a button's press may go to one client only.
    const std::optional<std::uint32_t> qtMask = eventMask(qt_, id);
    if (!qtMask || !setEventMask(qt_, id, *qtMask & ~inputMask)) return;
    if (!setEventMask(own_, id, ownMask)) {
        setEventMask(qt_, id, *qtMask);
        return;
    }
    const Watched w{&window, &form, id, *qtMask, pointerInside(window, id)};
    if (it != watched_.end())
        *it = w;
    else
        watched_.push_back(w);
}

// Asked after the selection, or on the window's mapping: a crossing since then comes as an event,
// read after this. A window not yet mapped where it will show counts as under the pointer.
bool X11Input::pointerInside(const QWidget& window, std::uint32_t id) {
    const auto p = owned(xcb_query_pointer_reply(own_, xcb_query_pointer(own_, id), nullptr));
    const qreal scale = window.devicePixelRatioF();
    return !p || (p->same_screen && p->win_x >= 0 && p->win_y >= 0 &&
                  p->win_x < window.width() * scale && p->win_y < window.height() * scale);
}

bool X11Input::pointerOverAWindow() const {
    return std::any_of(watched_.begin(), watched_.end(), [](const Watched& w) { return w.inside; });
}

void X11Input::read() {
    // While the socket is watched, what comes wakes the program, and the event loop hands over a
    // socket's news before a timer's: a tick needs no look of its own (one read a tick less for
    // a player on the keypad, the pointer elsewhere).
    if (notifier_.isEnabled() && !std::exchange(woken_, false)) return;
    if (broken_ || reading_) return;
    reading_ = true;
    while (xcb_generic_event_t* e = xcb_poll_for_event(own_)) {
        handle(e);
        std::free(e);
    }
    reading_ = false;
    if (xcb_connection_has_error(own_)) breakOff();
}

void X11Input::handle(const void* event) {
    const auto& e = *static_cast<const xcb_generic_event_t*>(event);
    const std::uint8_t type = e.response_type & 0x7f;
    // An error (a window gone before its selection) holds nothing back: the stream goes on.
    if (type == 0 || layouts_->noteEvent(event)) return;
    const auto pointer = [&](Kind kind, std::uint32_t window, int button, int buttons,
                             std::uint16_t state, std::int16_t x, std::int16_t y) {
        const Watched* w = find(window);
        if (!w) return;
        // The window's logical pixels, as Qt's own events would have them.
        const qreal scale = w->window->devicePixelRatioF();
        QPointF at(x / scale, y / scale);
        at *= tk::twipsPerPixel;
        queue_.push({.form = w->form,
                     .kind = kind,
                     .code = button,
                     .buttons = buttons,
                     .shift = shiftOf(state),
                     .x = float(at.x()),
                     .y = float(at.y())});
    };
    switch (type) {
        case XCB_KEY_PRESS: {
            const auto& k = reinterpret_cast<const xcb_key_press_event_t&>(e);
            Watched* w = find(k.event);
            if (!w) return;
            const std::uint32_t sym = layouts_->keysym(k.detail, k.state);
            if (const int code = layouts_->code(k.detail, k.state, sym))
                queue_.push({.form = w->form,
                             .kind = Kind::Key,
                             .code = code,
                             .shift = shiftOf(k.state) | tk::key::lookUp(ownModifiers, sym)});
            return;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto& b = reinterpret_cast<const xcb_button_press_event_t&>(e);
            const int button = tk::key::lookUp(gameButtons, b.detail);
            if (!button) return;
            // The state is the one before the change.
            const bool press = type == XCB_BUTTON_PRESS;
            const int buttons = press ? buttonsOf(b.state) | button : buttonsOf(b.state) & ~button;
            pointer(press ? Kind::Press : Kind::Release, b.event, button, buttons, b.state,
                    b.event_x, b.event_y);
            return;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& m = reinterpret_cast<const xcb_motion_notify_event_t&>(e);
            pointer(Kind::Move, m.event, 0, buttonsOf(m.state), m.state, m.event_x, m.event_y);
            return;
        }
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY: {
            const auto& c = reinterpret_cast<const xcb_enter_notify_event_t&>(e);
            if (Watched* w = find(c.event); w && c.detail != XCB_NOTIFY_DETAIL_INFERIOR)
                w->inside = type == XCB_ENTER_NOTIFY;
            return;
        }
        case XCB_MAP_NOTIFY: {
            const auto& m = reinterpret_cast<const xcb_map_notify_event_t&>(e);
            if (Watched* w = find(m.window)) w->inside = pointerInside(*w->window, w->id);
            return;
        }
        default:
            return;
    }
}

// The connection broke: what it read is in the queue, and from now on Qt reads the input.
void X11Input::breakOff() {
    broken_ = true;
    notifier_.setEnabled(false);
    for (const Watched& w : watched_) toGiveBack_.push_back({w.id, w.qtMask});
    watched_.clear();
    layouts_.reset();
    // Closed, so that the server lets go of its buttons for Qt's connection to ask for.
    xcb_disconnect(own_);
    own_ = nullptr;
    giveBack();
}

// Until the server has seen the connection go, a button's press is still this connection's and
// Qt's asking for it is refused: asked again at the next delivery.
void X11Input::giveBack() {
    std::erase_if(toGiveBack_, [this](const GivenBack& g) {
        const std::optional<std::uint32_t> now = eventMask(qt_, g.id);
        return !now || setEventMask(qt_, g.id, *now | (g.qtMask & inputMask));
    });
    if (!toGiveBack_.empty()) QTimer::singleShot(10, &notifier_, [this] { giveBack(); });
}

void X11Input::setPaced(bool paced) {
    const bool wake = !broken_ && (!paced || !pointerOverAWindow());
    if (notifier_.isEnabled() != wake) notifier_.setEnabled(wake);
}

}  // namespace qt
