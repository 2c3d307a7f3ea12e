// Preloaded into a game (LD_PRELOAD): its Wayland connection's socket takes only the kernel's
// least send buffer (a few kilobytes), so that a compositor which stops reading for a moment
// leaves the program's requests waiting in libwayland's own buffer within a second, not after
// half a minute of ticks.
#include <dlfcn.h>
#include <sys/socket.h>
#include <wayland-client.h>

extern "C" wl_display* wl_display_connect(const char* name) {
    using Connect = wl_display* (*)(const char*);
    static const auto real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "wl_display_connect"));
    wl_display* d = real(name);
    if (d) {
        const int least = 1;  // the kernel raises it to its minimum
        setsockopt(wl_display_get_fd(d), SOL_SOCKET, SO_SNDBUF, &least, sizeof least);
    }
    return d;
}
