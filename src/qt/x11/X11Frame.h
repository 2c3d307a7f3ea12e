#pragma once

#include <QAbstractNativeEventFilter>

struct xcb_connection_t;

namespace qt {

// Rewrites every ConfigureNotify that a client sent (send_event set) with the window's real
// geometry, asked of the server, before Qt reads it. Window managers send such events to tell a
// framed window where it stands, and those carry the truth; one sent by anyone else may not, and
// Qt would lay the window out at a size it does not have. On Qt's connection, while it lives.
class X11TrueConfigure : public QAbstractNativeEventFilter {
public:
    explicit X11TrueConfigure(xcb_connection_t* c);
    ~X11TrueConfigure() override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    xcb_connection_t* c_;
};

}  // namespace qt
