// What the games cost the machine in real windows, next to the floor (bench/floor.cpp): on a
// private Xvfb with openbox, the floor, ZorviksTegulon and Tegulon are launched in turn, run after
// run, so load from other work on the machine falls on all alike. Each launch is measured:
//   launch to first frame: exec to the first grab of the window with yellow in it (a brick);
//   ball in play, no input: the program's CPU, the X server's CPU, the program's wake-ups;
//   the same with the pointer swept over a label, 125 moves a second (the same sweep for all);
//   paused (P; Tegulon has no pause key): CPU and wake-ups;
//   peak RSS (VmHWM) at the end.
// And natively on Wayland, where weston is installed: a private weston, headless, and both games
// launched on it too, alternating with their X11 launches in the same runs: ball in play (CPU,
// weston's CPU, wake-ups) and peak RSS, next to the same game's X11 figures. Headless weston has
// no seat, so no sweep and no pause there, and no grab: measuring starts 3 s after the launch.
// The same on a private mutter, headless with a virtual monitor and a session bus of its own,
// where mutter is installed (mutter2, mutter1).
// It prints the machine (processor, cores, the load average at the start), then medians
// [min..max] with the ratios to the floor and the targets, and the instructions a tick where the
// processor's counters can be read. A benchmark, not a test: nothing fails on a figure.
//
//   window_bench --floor F --edition2 Z --edition1 T [--runs N] [--seconds S] [--only LIST]
//                [--load N]
//   (LIST of floor, edition2, edition1, wayland2, wayland1, mutter2, mutter1; browser,
//   bench/browser_bench.py's, is passed over)
// --load N runs N busy loops of its own through the measured runs: on an idle machine each tick
// also pays for waking a sleeping processor, which is most of the floor's tick; beside the loops
// the processors stay awake and the figures show the programs' own work. The loops run at the idle
// priority (SCHED_IDLE), so any program that wakes takes their processor at once.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/perf_event.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "window_bench: %s\n", why.c_str());
    std::exit(1);
}

// --- processes

// Everything started and not yet ended, for a stop by signal to end too (Xvfb, openbox, a game,
// the busy loops).
constexpr int maxChildren = 16 + 1024;
volatile pid_t children[maxChildren] = {};

void endChildrenAndExit(int) {
    for (int i = 0; i < maxChildren; ++i)
        if (children[i] > 0) kill(children[i], SIGTERM);
    _exit(130);
}

void remember(pid_t pid, pid_t instead) {
    for (int i = 0; i < maxChildren; ++i)
        if (children[i] == instead) {
            children[i] = pid;
            return;
        }
}

// Environment changes for a child: a value sets a variable, null unsets it.
using EnvChanges = std::vector<std::pair<std::string, const char*>>;

// `beforeExec`, when given, runs in the parent with the child's pid while the child waits to exec.
pid_t spawn(const std::vector<std::string>& argv, const std::string& log, int keepFd = -1,
            const EnvChanges& env = {}, const std::function<void(pid_t)>& beforeExec = {}) {
    int hold[2] = {-1, -1};
    if (beforeExec && pipe(hold) != 0) fail("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        if (hold[0] >= 0) {
            close(hold[1]);
            char go;
            if (read(hold[0], &go, 1) != 1) _exit(127);
            close(hold[0]);
        }
        for (const auto& [name, value] : env) {
            if (value)
                setenv(name.c_str(), value, 1);
            else
                unsetenv(name.c_str());
        }
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd) close(fd);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::perror("exec");
        _exit(127);
    }
    remember(pid, 0);
    if (beforeExec) {
        close(hold[0]);
        beforeExec(pid);
        if (write(hold[1], "g", 1) != 1) fail("a child did not wait to exec");
        close(hold[1]);
    }
    return pid;
}

// N loops that keep N processors awake, at the idle priority; each dies with the bench.
std::vector<pid_t> startLoads(int n) {
    std::vector<pid_t> loops;
    const pid_t bench = getpid();
    for (int i = 0; i < n; ++i) {
        const pid_t pid = fork();
        if (pid < 0) fail("fork failed");
        if (pid == 0) {
            // The bench's own handler would end its Xvfb and the rest along with a loop.
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != bench) _exit(0);  // the bench ended before the line above
            const sched_param none{};
            if (sched_setscheduler(0, SCHED_IDLE, &none) != 0 && nice(19) < 0) _exit(1);
            prctl(PR_SET_NAME, "bench-load");  // once at the idle priority
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        }
        remember(pid, 0);
        loops.push_back(pid);
    }
    return loops;
}

void end(pid_t pid) {
    if (pid <= 0) return;
    remember(0, pid);
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Calls `f` with the path of each of the process's threads.
template <class F>
void forEachThread(pid_t pid, F f) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return;
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.') f(tasks + "/" + e->d_name);
    closedir(dir);
}

// CPU seconds of all its threads, to the nanosecond the scheduler counts (the clock ticks of
// /proc/PID/stat are a hundredth of a second, too coarse for a program that sleeps).
double cpuSeconds(pid_t pid) {
    double ns = 0;
    forEachThread(pid, [&](const std::string& task) {
        std::istringstream in(slurp(task + "/schedstat"));
        double onCpu = 0;
        if (in >> onCpu) ns += onCpu;
    });
    return ns / 1e9;
}

// Context switches of all its threads of one kind: each voluntary one is a sleep, and so one
// wake-up; the involuntary ones are the scheduler's preemptions, the machine's load, not the
// program's doing.
long switches(pid_t pid, const std::string& kind) {
    long n = 0;
    forEachThread(pid, [&](const std::string& task) {
        std::istringstream status(slurp(task + "/status"));
        std::string key;
        long value;
        while (status >> key)
            if (key == kind && status >> value) n += value;
    });
    return n;
}
long wakeUps(pid_t pid) {
    return switches(pid, "voluntary_ctxt_switches:");
}
long preemptions(pid_t pid) {
    return switches(pid, "nonvoluntary_ctxt_switches:");
}

double statusMiB(pid_t pid, const std::string& key) {
    std::istringstream status(slurp("/proc/" + std::to_string(pid) + "/status"));
    std::string k;
    while (status >> k)
        if (k == key + ":") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
    return 0;
}

// --- instructions

// The instructions a program runs, user and kernel, all of its threads: a counter opened on the
// child before it execs, inherited by every thread it starts. Many virtual machines do not pass
// the processor's counters on; then `unavailable` says why.
struct InstructionCounter {
    int fd = -1;

    static std::string& unavailable() {
        static std::string why;
        return why;
    }

    void open(pid_t pid) {
        perf_event_attr a{};
        a.size = sizeof a;
        a.type = PERF_TYPE_HARDWARE;
        a.config = PERF_COUNT_HW_INSTRUCTIONS;
        a.inherit = 1;
        a.exclude_hv = 1;
        a.read_format = PERF_FORMAT_TOTAL_TIME_ENABLED | PERF_FORMAT_TOTAL_TIME_RUNNING;
        fd = int(syscall(SYS_perf_event_open, &a, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
        if (fd < 0 && unavailable().empty()) {
            const int error = errno;
            const std::string paranoid = slurp("/proc/sys/kernel/perf_event_paranoid");
            unavailable() = std::string("perf_event_open: ") + std::strerror(error) +
                            (error == ENOENT || error == EOPNOTSUPP
                                 ? ", the processor's counters are not there (a virtual machine?)"
                                 : "") +
                            "; perf_event_paranoid " +
                            paranoid.substr(0, paranoid.find_first_of("\n"));
        }
    }

    // So far, scaled up for the time the counter shared the processor's counters with others.
    double read() const {
        std::uint64_t v[3] = {};
        if (fd < 0 || ::read(fd, v, sizeof v) != sizeof v || v[2] == 0) return NAN;
        return double(v[0]) * double(v[1]) / double(v[2]);
    }

    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// --- the machine

// The processor's model, its cores and threads.
std::string machine() {
    std::istringstream in(slurp("/proc/cpuinfo"));
    std::string line, model, physical;
    std::set<std::string> cores;
    const auto value = [](const std::string& l) {
        const std::size_t at = l.find_first_not_of(" \t", l.find(':') + 1);
        return at == std::string::npos ? std::string() : l.substr(at);
    };
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0 && model.empty()) model = value(line);
        if (line.rfind("physical id", 0) == 0) physical = value(line);
        if (line.rfind("core id", 0) == 0) cores.insert(physical + "/" + value(line));
    }
    const long threads = sysconf(_SC_NPROCESSORS_ONLN);
    const std::size_t n = cores.empty() ? std::size_t(threads) : cores.size();
    return (model.empty() ? std::string("an unnamed processor") : model) + ", " +
           std::to_string(n) + " cores, " + std::to_string(threads) + " threads";
}

// --- the X side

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
    return int(((pixel & mask) >> shift) * 255 / (mask >> shift));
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

struct Session {
    pid_t xvfb = 0, wm = 0;
    Display* d = nullptr;
    std::string display;

    void start(const std::string& logDir) {
        int fds[2];
        if (pipe(fds) != 0) fail("pipe failed");
        xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                      "-nolisten", "tcp"},
                     logDir + "/xvfb.log", fds[1]);
        close(fds[1]);
        char number[16] = {};
        const ssize_t n = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        if (n <= 0) fail("Xvfb did not start (see " + logDir + "/xvfb.log)");
        display = ":" + std::to_string(std::atoi(number));
        setenv("DISPLAY", display.c_str(), 1);
        d = XOpenDisplay(nullptr);
        if (!d) fail("cannot open " + display);
        XSetErrorHandler(ignoreErrors);
        wm = spawn({"openbox"}, logDir + "/openbox.log");
        const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 200; ++i) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type,
                               &format, &items, &after, &data);
            if (data) XFree(data);
            if (items > 0) return;
            std::this_thread::sleep_for(50ms);
        }
        fail("openbox did not take the screen");
    }

    void stop() {
        if (d) XCloseDisplay(d);
        d = nullptr;
        end(wm);
        end(xvfb);
        wm = xvfb = 0;
    }

    // The window's point (x, y) on the screen.
    std::pair<int, int> onScreen(Window w, int x, int y) {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
        return {rx, ry};
    }

    void movePointer(int x, int y) {
        XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
        XFlush(d);
    }

    void pressKey(Window w, KeySym key) {
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(100ms);
        const KeyCode code = XKeysymToKeycode(d, key);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XFlush(d);
    }
};

// --- what is measured

struct Subject {
    std::string name, caption, program;
    bool pauses;
    int sweepLeft, sweepRight, sweepY;  // a label's row, in window coordinates
    bool wayland = false;               // on weston, natively
    bool mutter = false;                // on mutter instead
};

// A private weston, headless, for the Wayland launches.
struct Weston {
    pid_t pid = 0;
    std::string socket;

    bool start(const std::string& logDir) {
        socket = "window-bench-" + std::to_string(getpid());
        pid = spawn({"weston", "--backend=headless-backend.so", "--socket=" + socket,
                     "--use-pixman", "--width=1280", "--height=1024", "--idle-time=0"},
                    logDir + "/weston.log");
        const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + socket;
        for (int i = 0; i < 200; ++i) {
            struct stat st;
            if (stat(path.c_str(), &st) == 0) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    void stop() {
        end(pid);
        pid = 0;
    }

    EnvChanges environment() const {
        return {{"WAYLAND_DISPLAY", socket.c_str()},
                {"QT_QPA_PLATFORM", "wayland"},
                {"XDG_SESSION_TYPE", "wayland"},
                {"DISPLAY", nullptr}};
    }
};

// A private mutter, headless, on a session bus of its own, as a GNOME session has one.
struct Mutter {
    pid_t pid = 0, bus = 0;
    std::string socket, busAddress, home;

    bool start(const std::string& logDir) {
        socket = "window-bench-mutter-" + std::to_string(getpid());
        const std::string path = logDir + "/bus";
        busAddress = "unix:path=" + path;
        home = logDir;
        bus = spawn({"dbus-daemon", "--session", "--nofork", "--address=" + busAddress},
                    logDir + "/dbus.log");
        if (!waitFor(path)) return false;
        pid = spawn({"mutter", "--headless", "--wayland", "--no-x11", "--wayland-display=" + socket,
                     "--virtual-monitor", "1280x1024"},
                    logDir + "/mutter.log", -1,
                    {{"DBUS_SESSION_BUS_ADDRESS", busAddress.c_str()},
                     {"HOME", home.c_str()},
                     {"WAYLAND_DISPLAY", nullptr},
                     {"DISPLAY", nullptr}});
        return waitFor(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + socket);
    }

    static bool waitFor(const std::string& path) {
        for (int i = 0; i < 300; ++i) {
            struct stat st;
            if (stat(path.c_str(), &st) == 0) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    void stop() {
        end(pid);
        end(bus);
        pid = bus = 0;
    }

    EnvChanges environment() const {
        return {{"WAYLAND_DISPLAY", socket.c_str()},
                {"QT_QPA_PLATFORM", "wayland"},
                {"XDG_SESSION_TYPE", "wayland"},
                {"DBUS_SESSION_BUS_ADDRESS", busAddress.c_str()},
                {"DISPLAY", nullptr}};
    }
};

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

using Figures = std::map<std::string, std::vector<double>>;

struct Interval {
    double cpu, xcpu, wakes, preempts;  // per minute, per minute, per second, per second
    double instructions;                // a tick of 15.625 ms; NAN where they cannot be counted
};

Interval measure(pid_t pid, pid_t xvfb, const InstructionCounter& counter, double seconds,
                 const std::function<void()>& during = {}) {
    const double c0 = cpuSeconds(pid), x0 = cpuSeconds(xvfb), i0 = counter.read();
    const long s0 = wakeUps(pid), p0 = preemptions(pid);
    const Clock::time_point t0 = Clock::now();
    if (during)
        during();
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    return {(cpuSeconds(pid) - c0) * 60 / t, (cpuSeconds(xvfb) - x0) * 60 / t,
            double(wakeUps(pid) - s0) / t, double(preemptions(pid) - p0) / t,
            (counter.read() - i0) / (t * 64)};
}

void record(Figures& out, const std::string& what, const Interval& i) {
    out[what + "_cpu"].push_back(i.cpu);
    out[what + "_xcpu"].push_back(i.xcpu);
    out[what + "_wakes"].push_back(i.wakes);
    out[what + "_preempts"].push_back(i.preempts);
    if (!std::isnan(i.instructions)) out[what + "_instructions"].push_back(i.instructions);
}

// One launch, measured; returns false if no first frame showed.
bool run(Session& x, const Subject& s, double seconds, const std::string& logDir, Figures& out) {
    const Clock::time_point start = Clock::now();
    InstructionCounter counter;
    const pid_t pid = spawn({s.program}, logDir + "/" + s.name + ".log", -1, {},
                            [&](pid_t child) { counter.open(child); });
    Window w = 0;
    double firstMs = -1;
    while (Clock::now() - start < 30s) {
        if (!w) w = findWindow(x.d, DefaultRootWindow(x.d), s.caption);
        if (w && showsYellow(x.d, w)) {
            firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    if (firstMs < 0) {
        end(pid);
        counter.close();
        return false;
    }
    out["first_ms"].push_back(firstMs);
    x.movePointer(0, 0);  // off the window
    std::this_thread::sleep_for(2s);

    record(out, "play", measure(pid, x.xvfb, counter, seconds));

    const Interval swept = measure(pid, x.xvfb, counter, seconds, [&] {
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(seconds));
        Clock::time_point next = Clock::now();
        int at = s.sweepLeft, dir = 1;
        while (Clock::now() < end) {
            const auto [sx, sy] = x.onScreen(w, at, s.sweepY);
            x.movePointer(sx, sy);
            if (at + dir > s.sweepRight || at + dir < s.sweepLeft) dir = -dir;
            at += dir;
            next += 8ms;
            std::this_thread::sleep_until(next);
        }
    });
    record(out, "sweep", swept);
    x.movePointer(0, 0);

    if (s.pauses) {
        x.pressKey(w, XK_p);
        std::this_thread::sleep_for(1s);
        const Interval paused = measure(pid, x.xvfb, counter, seconds);
        out["pause_cpu"].push_back(paused.cpu);
        out["pause_wakes"].push_back(paused.wakes);
    }
    out["peak_mib"].push_back(statusMiB(pid, "VmHWM"));
    end(pid);
    counter.close();
    return true;
}

// One launch on a compositor (weston, mutter), measured: ball in play and peak RSS.
void runOnWayland(pid_t server, const EnvChanges& env, const Subject& s, double seconds,
                  const std::string& logDir, Figures& out) {
    InstructionCounter counter;
    const std::string log = logDir + "/" + s.name + ".log";
    const pid_t pid = spawn({s.program}, log, -1, env, [&](pid_t child) { counter.open(child); });
    std::this_thread::sleep_for(3s);
    const Interval play = measure(pid, server, counter, seconds);
    // A launch that ended before its figures were read has none: counted, it would pull the
    // medians down unseen.
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        remember(0, pid);
        counter.close();
        std::fprintf(
            stderr, "window_bench: %s ended before it was measured (%s %d); its log:\n%s\n",
            s.name.c_str(), WIFEXITED(status) ? "exit" : "signal",
            WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status), slurp(log).c_str());
        return;
    }
    record(out, "play", play);
    out["peak_mib"].push_back(statusMiB(pid, "VmHWM"));
    end(pid);
    counter.close();
}

// --- the table

struct Stats {
    double median = NAN, min = NAN, max = NAN;
};

Stats stats(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}

std::string cell(const Stats& s, const char* format) {
    if (std::isnan(s.median)) return "-";
    char buf[96];
    const std::string f = std::string(format) + " [" + format + ".." + format + "]";
    std::snprintf(buf, sizeof buf, f.c_str(), s.median, s.min, s.max);
    return buf;
}

std::string ratio(const Stats& a, const Stats& b) {
    if (std::isnan(a.median) || std::isnan(b.median) || b.median <= 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", a.median / b.median);
    return buf;
}

std::string loadAverage() {
    std::istringstream in(slurp("/proc/loadavg"));
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

struct Row {
    const char* label;
    const char* key;
    const char* format;
    const char* target;                                    // for ZorviksTegulon
    std::function<bool(double ours, double ratio)> meets;  // null: no target
};

void printTable(const Figures& floor, const Figures& e2, const Figures& e1) {
    const auto get = [](const Figures& f, const char* k) {
        const auto it = f.find(k);
        return it == f.end() ? Stats{} : stats(it->second);
    };
    const std::vector<Row> rows = {
        {"CPU s/min, ball in play", "play_cpu", "%.3f", "<= 2.0x floor",
         [](double, double r) { return r <= 2.0; }},
        {"Xvfb CPU s/min, ball in play", "play_xcpu", "%.3f", "", nullptr},
        {"wake-ups/s, ball in play", "play_wakes", "%.1f", "", nullptr},
        {"preemptions/s, ball in play", "play_preempts", "%.1f", "", nullptr},
        {"CPU s/min, pointer swept", "sweep_cpu", "%.3f", "<= 2.5x floor",
         [](double, double r) { return r <= 2.5; }},
        {"Xvfb CPU s/min, pointer swept", "sweep_xcpu", "%.3f", "", nullptr},
        {"wake-ups/s, pointer swept", "sweep_wakes", "%.1f", "", nullptr},
        {"CPU s/min, paused", "pause_cpu", "%.3f", "none measurable",
         [](double o, double) { return o < 0.005; }},
        {"wake-ups/s, paused", "pause_wakes", "%.2f", "none",
         [](double o, double) { return o < 0.05; }},
        {"peak RSS MiB (VmHWM)", "peak_mib", "%.1f", "<= 31.7",
         [](double o, double) { return o <= 31.7; }},
        {"launch to first frame ms", "first_ms", "%.0f", "<= 97",
         [](double o, double) { return o <= 97; }},
    };
    std::printf("%-30s %-26s %-26s %-6s %-16s %-4s %-26s %s\n", "figure", "floor", "ZorviksTegulon",
                "/floor", "target", "met", "Tegulon", "/floor");
    for (const Row& r : rows) {
        const Stats f = get(floor, r.key), z = get(e2, r.key), t = get(e1, r.key);
        std::string met;
        // A target against the floor says nothing when the floor was not measured.
        const bool againstFloor = std::string(r.target).find("floor") != std::string::npos;
        if (r.meets && !std::isnan(z.median) && (!againstFloor || f.median > 0))
            met = r.meets(z.median, againstFloor ? z.median / f.median : 0) ? "yes" : "NO";
        std::printf("%-30s %-26s %-26s %-6s %-16s %-4s %-26s %s\n", r.label,
                    cell(f, r.format).c_str(), cell(z, r.format).c_str(), ratio(z, f).c_str(),
                    r.target, met.c_str(), cell(t, r.format).c_str(), ratio(t, f).c_str());
    }
    // The same CPU, per tick of 15.625 ms.
    const auto perTick = [](const Stats& s) {
        return Stats{s.median * 1e6 / 60 / 64, s.min * 1e6 / 60 / 64, s.max * 1e6 / 60 / 64};
    };
    const Stats f = perTick(get(floor, "play_cpu")), z = perTick(get(e2, "play_cpu")),
                t = perTick(get(e1, "play_cpu"));
    std::printf("%-30s %-26s %-26s %-6s %-16s %-4s %-26s %s\n", "µs a tick, ball in play",
                cell(f, "%.0f").c_str(), cell(z, "%.0f").c_str(), ratio(z, f).c_str(), "", "",
                cell(t, "%.0f").c_str(), ratio(t, f).c_str());
    const Stats fi = get(floor, "play_instructions"), zi = get(e2, "play_instructions"),
                ti = get(e1, "play_instructions");
    std::printf("%-30s %-26s %-26s %-6s %-16s %-4s %-26s %s\n", "instructions a tick, in play",
                cell(fi, "%.0f").c_str(), cell(zi, "%.0f").c_str(), ratio(zi, fi).c_str(),
                "<= 12000",
                std::isnan(zi.median) ? ""
                : zi.median <= 12000  ? "yes"
                                      : "NO",
                cell(ti, "%.0f").c_str(), ratio(ti, fi).c_str());
}

// Each game natively on Wayland beside its own X11 launches of the same runs.
void printWaylandTable(const char* compositor, const Figures& x2, const Figures& w2,
                       const Figures& x1, const Figures& w1) {
    const auto get = [](const Figures& f, const char* k) {
        const auto it = f.find(k);
        return it == f.end() ? Stats{} : stats(it->second);
    };
    struct WRow {
        const char* label;
        const char* key;
        const char* format;
        const char* target;
        std::function<bool(double wayland, double ratio)> meets;
    };
    const std::vector<WRow> rows = {
        {"CPU s/min, ball in play", "play_cpu", "%.3f", "<= 1.3x X11",
         [](double, double r) { return r <= 1.3; }},
        {"server CPU s/min, ball in play", "play_xcpu", "%.3f", "", nullptr},
        {"wake-ups/s, ball in play", "play_wakes", "%.1f", "<= 70",
         [](double w, double) { return w <= 70; }},
        {"preemptions/s, ball in play", "play_preempts", "%.1f", "", nullptr},
        {"instructions a tick, in play", "play_instructions", "%.0f", "", nullptr},
        {"peak RSS MiB (VmHWM)", "peak_mib", "%.1f", "<= 1.5x X11",
         [](double, double r) { return r <= 1.5; }},
    };
    std::printf("\nOn Wayland (%s headless; server CPU: %s's, beside Xvfb's)\n", compositor,
                compositor);
    std::printf("%-30s %-26s %-26s %-6s %-4s %-26s %-26s %-6s %-4s %s\n", "figure",
                "ZorviksTegulon X11", "ZorviksTegulon Wayland", "/X11", "met", "Tegulon X11",
                "Tegulon Wayland", "/X11", "met", "target");
    for (const WRow& r : rows) {
        const Stats a = get(x2, r.key), b = get(w2, r.key), c = get(x1, r.key), d = get(w1, r.key);
        const auto met = [&](const Stats& x, const Stats& w) -> std::string {
            if (!r.meets || std::isnan(w.median) || std::isnan(x.median) || x.median <= 0)
                return "";
            return r.meets(w.median, w.median / x.median) ? "yes" : "NO";
        };
        std::printf("%-30s %-26s %-26s %-6s %-4s %-26s %-26s %-6s %-4s %s\n", r.label,
                    cell(a, r.format).c_str(), cell(b, r.format).c_str(), ratio(b, a).c_str(),
                    met(a, b).c_str(), cell(c, r.format).c_str(), cell(d, r.format).c_str(),
                    ratio(d, c).c_str(), met(c, d).c_str(), r.target);
    }
}

int usage() {
    std::fprintf(stderr,
                 "usage: window_bench --floor F --edition2 Z --edition1 T [--runs N] [--seconds "
                 "S] [--only floor,edition2,edition1,wayland2,wayland1,mutter2,mutter1,browser] "
                 "[--load N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> opt{{"--runs", "3"},
                                           {"--seconds", "30"},
                                           {"--load", "0"},
                                           {"--only",
                                            "floor,edition2,edition1,wayland2,wayland1,mutter2,"
                                            "mutter1"}};
    for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
    if (argc % 2 == 0 || !opt.count("--floor") || !opt.count("--edition2") ||
        !opt.count("--edition1"))
        return usage();
    const int runs = std::atoi(opt["--runs"].c_str());
    const double seconds = std::atof(opt["--seconds"].c_str());
    const std::string& loadArg = opt["--load"];
    const int load = std::atoi(loadArg.c_str());
    if (runs < 1 || seconds <= 0 || loadArg.find_first_not_of("0123456789") != std::string::npos ||
        loadArg.empty() || load > 1024)
        return usage();

    const std::vector<Subject> all = {
        {"floor", "Tegulon floor", opt["--floor"], true, 110, 220, 532},
        {"edition2", "Zorvik's Crazy Tegulon", opt["--edition2"], true, 110, 220, 532},
        {"edition1", "Form1", opt["--edition1"], false, 610, 645, 468},
        {"wayland2", "", opt["--edition2"], false, 0, 0, 0, true},
        {"wayland1", "", opt["--edition1"], false, 0, 0, 0, true},
        {"mutter2", "", opt["--edition2"], false, 0, 0, 0, true, true},
        {"mutter1", "", opt["--edition1"], false, 0, 0, 0, true, true},
    };
    // Wayland where weston (mutter) and Qt's Wayland platform are there.
    const bool wayland = onPath("weston"), mutter = onPath("mutter") && onPath("dbus-daemon");
    // The browser is bench/browser_bench.py's; any other name is a mistake.
    std::set<std::string> only;
    std::istringstream names(opt["--only"]);
    for (std::string name; std::getline(names, name, ',');) only.insert(name);
    only.erase("browser");
    std::vector<Subject> subjects;
    for (const Subject& s : all)
        if (only.erase(s.name) && (!s.wayland || (s.mutter ? mutter : wayland)))
            subjects.push_back(s);
    if (!only.empty()) {
        std::fprintf(stderr, "window_bench: nothing called '%s' to measure\n",
                     only.begin()->c_str());
        return usage();
    }
    if (subjects.empty()) return 0;

    const char* tmp = std::getenv("TMPDIR");
    std::string dirTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/window_bench.XXXXXX";
    if (!mkdtemp(dirTemplate.data())) fail("no folder for the logs in " + dirTemplate);
    const std::string logDir = dirTemplate;
    if (!std::getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", logDir.c_str(), 1);
    chmod(logDir.c_str(), 0700);

    signal(SIGINT, endChildrenAndExit);
    signal(SIGTERM, endChildrenAndExit);
    Session x;
    x.start(logDir);
    Weston w;
    if (std::any_of(subjects.begin(), subjects.end(),
                    [](const Subject& s) { return s.wayland && !s.mutter; }) &&
        !w.start(logDir)) {
        x.stop();
        fail("weston did not start (see " + logDir + "/weston.log)");
    }
    Mutter m;
    if (std::any_of(subjects.begin(), subjects.end(), [](const Subject& s) { return s.mutter; }) &&
        !m.start(logDir)) {
        m.stop();
        w.stop();
        x.stop();
        fail("mutter did not start (see " + logDir + "/mutter.log)");
    }
    const std::string loadBefore = loadAverage();
    const std::string processor = machine();
    std::map<std::string, Figures> figures;
    // One launch of each first, not counted: the page cache warm for all.
    for (const Subject& s : subjects) {
        if (s.wayland) continue;  // the X11 launches warm the same files
        const Clock::time_point t = Clock::now();
        const pid_t pid = spawn({s.program}, logDir + "/" + s.name + ".log");
        while (Clock::now() - t < 30s && !findWindow(x.d, DefaultRootWindow(x.d), s.caption))
            std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(1s);
        end(pid);
    }
    const std::vector<pid_t> loops = startLoads(load);
    for (int r = 1; r <= runs; ++r)
        for (const Subject& s : subjects) {
            std::fprintf(stderr, "window_bench: run %d of %d, %s: %g s each of play%s%s\n", r, runs,
                         s.name.c_str(), seconds, s.wayland ? "" : ", sweep",
                         s.pauses ? ", pause" : "");
            if (s.wayland) {
                if (s.mutter)
                    runOnWayland(m.pid, m.environment(), s, seconds, logDir, figures[s.name]);
                else
                    runOnWayland(w.pid, w.environment(), s, seconds, logDir, figures[s.name]);
                continue;
            }
            if (!run(x, s, seconds, logDir, figures[s.name])) {
                m.stop();
                w.stop();
                x.stop();
                fail(s.name + " showed no first frame (see " + logDir + ")");
            }
        }
    const std::string loadAfter = loadAverage();
    for (const pid_t loop : loops) end(loop);
    m.stop();
    w.stop();
    x.stop();

    std::printf("\nwindow_bench: %s; load average %s at the start, %s at the end\n",
                processor.c_str(), loadBefore.c_str(), loadAfter.c_str());
    if (load)
        std::printf("%d runs of %g s beside %d busy loops of its own (idle priority); ", runs,
                    seconds, load);
    else
        std::printf("%d runs of %g s; ", runs, seconds);
    std::printf("medians [min..max]\n");
    printTable(figures["floor"], figures["edition2"], figures["edition1"]);
    if (!InstructionCounter::unavailable().empty())
        std::printf("instructions a tick: not available here (%s)\n",
                    InstructionCounter::unavailable().c_str());
    if (figures.count("wayland2") || figures.count("wayland1"))
        printWaylandTable("weston", figures["edition2"], figures["wayland2"], figures["edition1"],
                          figures["wayland1"]);
    if (figures.count("mutter2") || figures.count("mutter1"))
        printWaylandTable("mutter", figures["edition2"], figures["mutter2"], figures["edition1"],
                          figures["mutter1"]);
    return 0;
}
