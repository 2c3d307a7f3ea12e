#include "X11Layouts.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

namespace qt {

namespace {

// XKB's own event kinds, in the second byte of its events.
constexpr std::uint8_t newKeyboardNotify = 0;
constexpr std::uint8_t mapNotify = 1;

// The keymaps come whole from the server, so the context needs no files of keyboard descriptions
// and no names from the environment.
constexpr auto completeKeymapsOnly =
    xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES);

}  // namespace

X11Layouts* X11Layouts::instance() {
    static QPointer<X11Layouts> layouts;
    static const QCoreApplication* triedFor = nullptr;
    if (layouts || triedFor == QCoreApplication::instance()) return layouts;
    triedFor = QCoreApplication::instance();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    std::uint8_t events = 0;
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &events, nullptr))
        return nullptr;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) return nullptr;
    layouts = new X11Layouts(connection, events, device);
    return layouts;
}

X11Layouts::X11Layouts(xcb_connection_t* connection, std::uint8_t xkbEvents, std::int32_t device)
    : QObject(QCoreApplication::instance()),
      connection_(connection),
      xkbEvents_(xkbEvents),
      device_(device),
      context_(xkb_context_new(completeKeymapsOnly)) {
    // Qt has asked for the server's keyboard-change events already; we only look at them.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Layouts::~X11Layouts() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    xkb_context_unref(context_);
}

void X11Layouts::reload() {
    stale_ = false;
    xkb_keymap* keymap = context_ ? xkb_x11_keymap_new_from_device(context_, connection_, device_,
                                                                   XKB_KEYMAP_COMPILE_NO_FLAGS)
                                  : nullptr;
    table_ = keymap ? LayoutTable(keymap) : LayoutTable();
    xkb_keymap_unref(keymap);
}

int X11Layouts::code(std::uint32_t keycode, std::uint32_t state, std::uint32_t keysym) {
    // Read at the first key after a change, so a burst of change events costs one reading.
    if (stale_) reload();
    if (table_.empty()) return 0;
    return table_.code(keycode, (state >> 13) & 3, keysym);
}

bool X11Layouts::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const std::uint8_t*>(message);
    if ((event[0] & 0x7f) == xkbEvents_ && (event[1] == newKeyboardNotify || event[1] == mapNotify))
        stale_ = true;
    return false;
}

}  // namespace qt
