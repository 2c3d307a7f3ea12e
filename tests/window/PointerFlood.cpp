// A pointer flood that outlives its server: pointer moves sent through XTest as fast as the
// server takes them, scattered over a rectangle so that they cross a window's edges again and
// again, until the connection ends. A test's own process would be ended by Xlib when the server
// goes; this one is meant to be, and ends with 0 then.
//
//     tegulon_pointer_flood LEFT TOP WIDTH HEIGHT     (root pixels, on $DISPLAY)
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

int gone(Display*) {
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s LEFT TOP WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const long left = std::atol(argv[1]), top = std::atol(argv[2]);
    const long width = std::atol(argv[3]), height = std::atol(argv[4]);
    if (width <= 0 || height <= 0) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    // A write to the dead server fails as an I/O error, which ends this program with 0.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(gone);
    for (long i = 0;; ++i) {
        // Two primes walk the rectangle in a scatter that keeps crossing the window's edge.
        XTestFakeMotionEvent(d, -1, int(left + (i * 7919L) % width),
                             int(top + (i * 104729L) % height), CurrentTime);
        if (i % 256 == 0) XFlush(d);
    }
}
