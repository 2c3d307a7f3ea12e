// Launch to first painted frame, as a user sees it: starts a program, then every 10 ms looks for
// its top-level window by caption and grabs the window's content from the X server until a yellow
// pixel shows (a brick of the wall, or any yellow the program paints first). The program is left
// running for whoever measures it next.
//
//   first_frame "<caption>" <timeout s> program [args...]
//   prints "<pid> <window id> <ms from exec to the first yellow grab>" and exits 0;
//   exits 1, the program killed, if no yellow shows within the timeout.
//
// The program's own output goes to this tool's standard error.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;  // a window may vanish or be unmapped between two requests
}

bool hasCaption(Display* d, Window w, const std::string& caption) {
    char* name = nullptr;
    if (!XFetchName(d, w, &name) || !name) return false;
    const bool same = caption == name;
    XFree(name);
    return same;
}

// The first viewable window under `w` with that caption (the window manager reparents clients).
Window findWindow(Display* d, Window w, const std::string& caption) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && hasCaption(d, w, caption))
        return w;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) found = findWindow(d, children[i], caption);
    if (children) XFree(children);
    return found;
}

int channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return int(((pixel & mask) >> shift) * 255 / max);
}

// A saturated yellow: red and green high, blue low.
bool showsYellow(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    XImage* image =
        XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return false;
    bool found = false;
    for (int y = 0; y < image->height && !found; y += 2)
        for (int x = 0; x < image->width && !found; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            found = channel(p, image->red_mask) >= 200 && channel(p, image->green_mask) >= 200 &&
                    channel(p, image->blue_mask) <= 100;
        }
    XDestroyImage(image);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: first_frame \"<caption>\" <timeout s> program [args...]\n");
        return 2;
    }
    const std::string caption = argv[1];
    const auto timeout = std::chrono::seconds(std::atoi(argv[2]));
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(2, 1);
        execvp(argv[3], argv + 3);
        std::perror("first_frame: exec");
        _exit(127);
    }
    Window w = 0;
    while (Clock::now() - start < timeout) {
        if (!w) w = findWindow(d, DefaultRootWindow(d), caption);
        if (w && showsYellow(d, w)) {
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("%d %lu %.0f\n", int(pid), w, ms);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "first_frame: no yellow in \"%s\" within %llds\n", caption.c_str(),
                 static_cast<long long>(timeout.count()));
    kill(pid, SIGTERM);
    return 1;
}
