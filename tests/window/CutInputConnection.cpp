// Preloaded into a game (LD_PRELOAD): SIGUSR2 shuts the socket of the last X connection the
// program made with xcb_connect, its own input connection, as a server or a network that drops
// it would. Qt's connection, made first, stays.
#include <dlfcn.h>
#include <signal.h>
#include <sys/socket.h>
#include <xcb/xcb.h>

namespace {

volatile sig_atomic_t lastFd = -1;

void cut(int) {
    if (lastFd >= 0) shutdown(lastFd, SHUT_RDWR);
}

}  // namespace

extern "C" xcb_connection_t* xcb_connect(const char* display, int* screen) {
    using Connect = xcb_connection_t* (*)(const char*, int*);
    static const auto real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "xcb_connect"));
    xcb_connection_t* c = real(display, screen);
    if (!xcb_connection_has_error(c)) lastFd = xcb_get_file_descriptor(c);
    struct sigaction action {};
    action.sa_handler = cut;
    sigaction(SIGUSR2, &action, nullptr);
    return c;
}
