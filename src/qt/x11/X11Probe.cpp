#include "qt/x11/X11Probe.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cctype>
#include <cstdio>
#include <utility>

namespace qt {

std::optional<std::string> X11Probe::connect(const std::string& display) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const int stderrCopy = dup(STDERR_FILENO);
    if (stderrCopy < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return std::nullopt;
    }
    std::fflush(stderr);
    dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[1]);
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const int error = xcb_connection_has_error(c);
    if (error)
        xcb_disconnect(c);
    else
        c_ = c;
    dup2(stderrCopy, STDERR_FILENO);
    ::close(stderrCopy);
    std::string reason;
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, n);
    ::close(pipeEnds[0]);
    while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back())))
        reason.pop_back();
    // Without a reason the server was not there to give one: Qt's path says so.
    if (error == 0 || reason.empty()) return std::nullopt;
    return reason;
}

void X11Probe::close() {
    if (c_) xcb_disconnect(std::exchange(c_, nullptr));
}

}  // namespace qt
