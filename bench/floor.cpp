// The floor: the least any program can pay the kernel and the X server to show ZorviksTegulon's
// moves. Plain Xlib, a window of edition 2's client size with a wall of 168 bricks and three
// labels drawn once (again only on Expose), and a 14 px ball moved twice every 15.625 ms on an
// absolute-deadline sleep, each move erasing the ball's old box and drawing its new one, and one
// write to the X server per tick. Pointer moves are read, as a game must, once a tick with no
// wake-up of their own; P pauses and resumes (paused, it sleeps in the X connection alone).
//
//   floor        the window is captioned "Tegulon floor"; SIGTERM ends it, as does closing it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <time.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int width = 659, height = 548;  // edition 2's client area
constexpr long nsPerTick = 15'625'000;    // 64 ticks a second
constexpr int ball = 14;                  // 210 twips
constexpr double step = 50.0 / 15;        // Speed 50 twips a move
constexpr int brickW = 49, brickH = 17, bricksPerRow = 12, rows = 14;
constexpr int wallLeft = 40, wallTop = 56;
constexpr int fieldTop = wallTop + rows * brickH + 4, fieldBottom = 500;  // the ball's open band

struct Colours {
    unsigned long background, yellow, grey, border, text;
};

unsigned long named(Display* d, const char* name) {
    XColor c, exact;
    XAllocNamedColor(d, DefaultColormap(d, DefaultScreen(d)), name, &c, &exact);
    return c.pixel;
}

void drawStill(Display* d, Window w, GC gc, const Colours& c) {
    XSetForeground(d, gc, c.background);
    XFillRectangle(d, w, gc, 0, 0, width, height);
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < bricksPerRow; ++i) {
            const int x = wallLeft + i * brickW, y = wallTop + r * brickH;
            XSetForeground(d, gc, c.border);
            XDrawRectangle(d, w, gc, x, y, brickW - 1, brickH - 1);
            XSetForeground(d, gc, c.yellow);
            XFillRectangle(d, w, gc, x + 1, y + 1, brickW - 2, brickH - 2);
        }
    XSetForeground(d, gc, c.text);
    const struct {
        int x;
        const char* s;
    } labels[] = {{32, "Score 0"}, {280, "Level 1"}, {520, "Lives : 5"}};
    for (const auto& l : labels) XDrawString(d, w, gc, l.x, 538, l.s, int(std::strlen(l.s)));
}

void addNs(timespec& t, long ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1'000'000'000) {
        t.tv_nsec -= 1'000'000'000;
        ++t.tv_sec;
    }
}

struct Ball {
    double x = 300, y = fieldTop + 20, dx = -step, dy = step;

    // One move along one axis: the old box erased, the ball drawn in its new one.
    void move(Display* d, Window w, GC gc, const Colours& c, bool horizontal) {
        XSetForeground(d, gc, c.background);
        XFillRectangle(d, w, gc, int(x), int(y), ball, ball);
        if (horizontal) {
            x += dx;
            if (x < 0 || x > width - ball) dx = -dx, x += 2 * dx;
        } else {
            y += dy;
            if (y < fieldTop || y > fieldBottom - ball) dy = -dy, y += 2 * dy;
        }
        XSetForeground(d, gc, c.grey);
        XFillArc(d, w, gc, int(x), int(y), ball, ball, 0, 360 * 64);
    }
};

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "floor: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    const Colours c{named(d, "#f0f0f0"), named(d, "yellow"), named(d, "grey50"), named(d, "grey50"),
                    BlackPixel(d, screen)};
    const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, width, height, 0,
                                         c.background, c.background);
    XStoreName(d, w, "Tegulon floor");
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(d, w, &hints);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &deleteWindow, 1);
    XSelectInput(d, w, ExposureMask | KeyPressMask | PointerMotionMask);
    const GC gc = XCreateGC(d, w, 0, nullptr);
    XMapWindow(d, w);
    XFlush(d);

    Ball b;
    bool paused = false, stopping = false;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (!stopping) {
        // Paused, the only wake-up is the next event.
        if (paused) {
            XEvent e;
            XPeekEvent(d, &e);
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == Expose && e.xexpose.count == 0) {
                drawStill(d, w, gc, c);
                XSetForeground(d, gc, c.grey);
                XFillArc(d, w, gc, int(b.x), int(b.y), ball, ball, 0, 360 * 64);
            } else if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == XK_p) {
                paused = !paused;
            } else if (e.type == ClientMessage && Atom(e.xclient.data.l[0]) == deleteWindow) {
                stopping = true;
            }
        }
        if (paused) {
            clock_gettime(CLOCK_MONOTONIC, &next);  // resumed: ticks count from now
            continue;
        }
        b.move(d, w, gc, c, true);
        b.move(d, w, gc, c, false);
        XFlush(d);  // the tick's one write
        addNs(next, nsPerTick);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) {
        }
    }
    XCloseDisplay(d);
    return 0;
}
