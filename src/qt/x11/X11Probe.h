#pragma once

#include <optional>
#include <string>

struct xcb_connection_t;

namespace qt {

// A connection of the program's own to an X display, made before Qt makes its. An X server that
// answers and refuses (all its connections taken, an authorisation it does not accept) gives its
// reason to libxcb, which writes it to stderr with no line of its own, and Qt then says only that
// it could not connect: this one hears the reason.
class X11Probe {
public:
    X11Probe() = default;
    X11Probe(const X11Probe&) = delete;
    ~X11Probe() { close(); }

    // The server's reason when it answers and refuses; nothing when it takes the connection
    // (held until close()) or is not there to give one.
    std::optional<std::string> connect(const std::string& display);
    void close();

private:
    xcb_connection_t* c_ = nullptr;
};

}  // namespace qt
