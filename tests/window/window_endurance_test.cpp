// The long checks of both programs in real windows, played with real input: under valgrind's
// memcheck, under strace, soaked for resident memory, and flooded with keys and pointer moves.
// The lengths are short by default; TEGULON_PLAY_SECONDS (memcheck and strace, default 20) and
// TEGULON_SOAK_MINUTES (the soak, default 2) give longer ones, with progress printed as they go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "Driver.h"
#include "PlainBuild.h"

// After GoogleTest and Qt, whose names Xlib's macros (None, Bool, Status) would otherwise rewrite.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace xdriver {
// How GoogleTest names the edition a test is given, in its list and in ctest's.
void PrintTo(Edition e, std::ostream* out) {
    *out << (e == Edition::Two ? "edition 2" : "edition 1");
}
}  // namespace xdriver

namespace {

using namespace xdriver;
using Clock = std::chrono::steady_clock;

int lengthFromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::max(1, std::atoi(value)) : fallback;
}
std::chrono::seconds playLength() {
    return std::chrono::seconds(lengthFromEnvironment("TEGULON_PLAY_SECONDS", 20));
}
std::chrono::minutes soakLength() {
    return std::chrono::minutes(lengthFromEnvironment("TEGULON_SOAK_MINUTES", 2));
}

const char* name(Edition e) {
    return e == Edition::Two ? "edition 2" : "edition 1";
}
std::string paramName(const ::testing::TestParamInfo<Edition>& info) {
    return info.param == Edition::Two ? "Edition2" : "Edition1";
}

// A line of progress, shown as the test runs (ctest keeps it in the test's log).
template <class... Parts>
void progress(const Parts&... parts) {
    std::ostringstream line;
    (line << ... << parts);
    std::cout << "endurance: " << line.str() << std::endl;
}

constexpr const char* noPlainBuild =
    "no plain build named (configure with -DTEGULON_PLAIN_BUILD=<dir>, as tools/test does): "
    "valgrind and the memory soak need the programs built without the sanitizers";

bool installed(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (access((std::filesystem::path(dir) / tool).c_str(), X_OK) == 0) return true;
    return false;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// --- what a player does

// Edition 2's bare field, between the wall's last row and the labels: the pointer's moves reach
// Form1 there and nowhere on the wall or the labels.
constexpr int bareTop2 = 385, bareBottom2 = 515;

void minimiseAndRestore(Game& game) {
    const Windows& w = game.windows();
    w.iconify(game.window());
    waitUntil([&] { return w.minimised(game.window()); });
    // As a task bar brings it back.
    w.requestActivate(game.window());
    waitUntil([&] { return !w.minimised(game.window()) && w.viewable(game.window()); }, 20s);
}

void roundOfEdition2(Game& game, int round) {
    // The ball back to the top of the bare field after every gesture, heading on as it was: at
    // the slow pace it needs some fourteen seconds from there to the paddle, so however slow a
    // busy machine makes a gesture, a long soak does not end in game over.
    const auto ballUp = [&] { game.placeBall(330, bareTop2); };
    const int y = bareTop2 + round * 37 % (bareBottom2 - bareTop2);
    game.sweep(y, 20, 640, 25);
    ballUp();
    game.sweep(y, 640, 20, 25);
    ballUp();
    game.input().setNumLock(true);
    game.keys({"KP_4", "KP_4", "KP_6", "KP_6", "KP_6", "KP_4", "o", "r", "y", "equal", "plus",
               "minus", "minus", "comma", "period"});
    // As many moves slower as faster, each seen to be taken before the next (moves that wait
    // are merged): the pace stays where it is.
    game.sweep(470, 100, 560, 15, 3, field::paddleRow2);
    ballUp();
    game.sweep(470, 560, 100, 15, 1, field::paddleRow2);
    ballUp();
    if (round % 3 == 1) {
        game.dragFrameCorner(60, 45);  // it springs back
        game.windows().waitForStillClient(game.window());
    } else if (round % 3 == 2) {
        minimiseAndRestore(game);
    }
    ballUp();
}

void roundOfEdition1(Game& game, int round) {
    const QSize size = game.client().size() / game.scale();
    const int w = size.width(), h = size.height();
    // Over the wall (its bricks take no moves of their own in edition 1) and below it.
    game.sweep(60 + round * 29 % 180, 10, w - 10, 25);
    game.sweep(h - 80, w - 10, 10, 25);
    game.input().setNumLock(true);
    game.keys({"KP_4", "KP_4", "KP_6", "KP_6", "KP_6", "KP_4"});
    game.sweep(h - 100, 50, w - 50, 12, 1);
    game.sweep(h - 100, w - 50, 50, 12, 3);
    game.sweep(150, 50, w - 50, 12, 1);
    const Windows& windows = game.windows();
    switch (round % 4) {
        case 0:
            game.dragFrameCorner(80, 60);
            break;
        case 1:
            game.dragFrameCorner(-80, -60);
            break;
        case 2:
            windows.requestState(game.window(), StateAction::Add, "_NET_WM_STATE_MAXIMIZED_VERT",
                                 "_NET_WM_STATE_MAXIMIZED_HORZ");
            windows.waitForStillClient(game.window());
            game.sweep(h - 80, 10, w - 10, 25);
            windows.requestState(game.window(), StateAction::Remove, "_NET_WM_STATE_MAXIMIZED_VERT",
                                 "_NET_WM_STATE_MAXIMIZED_HORZ");
            break;
        case 3:
            minimiseAndRestore(game);
            break;
    }
    windows.waitForStillClient(game.window());
}

std::optional<WindowId> form2(const Game& game) {
    const auto found = game.windows().find({form2Caption, {}});
    if (found.empty()) return std::nullopt;
    return found.front();
}

// Everything a player does, round after round for `length`; edition 2 at a slow pace (about two
// steps a second) that keeps its lives. `afterEachRound` looks on between rounds.
void play(
    Game& game, std::chrono::seconds length, const std::function<void()>& afterEachRound = [] {}) {
    const auto end = Clock::now() + length;
    if (game.edition() == Edition::Two)
        game.sweep(470, 40, 620, 100, 3, field::paddleRow2);  // an interval of 501 ms
    for (int round = 0; Clock::now() < end; ++round) {
        if (game.edition() == Edition::Two)
            roundOfEdition2(game, round);
        else
            roundOfEdition1(game, round);
        afterEachRound();
        if (form2(game)) return;  // game over: nothing left to play
    }
}

// Ends the game as a player does, and its exit code: edition 2 played on to game over with its
// own keys and ended with END, edition 1 closed through its frame. Edition 2's ball is made
// taller than the field, so that it misses at every other tick; `pace` is pressed first when the
// ball is not running at the fastest pace (P: from paused or a slow pace, the fastest).
std::optional<int> finish(Game& game, std::chrono::milliseconds timeout, bool pace) {
    const auto end = Clock::now() + timeout;
    const auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    };
    if (game.edition() == Edition::One) {
        // With no window manager to pass a close request on, the window's own close at once.
        if (game.session().options().windowManager == WindowManager::Bare) {
            game.windows().sendDeleteWindow(game.window());
            return game.waitExit(left());
        }
        game.windows().requestClose(game.window());
        if (const auto code = game.waitExit(std::min(left(), std::chrono::milliseconds(15s))))
            return code;
        // openbox on a starved machine has been seen to let a close request go unanswered after
        // the floods: the window's own close, as the window manager would have sent it.
        progress(name(game.edition()),
                 ": no end 15 s after the close request; WM_DELETE_WINDOW sent");
        game.windows().sendDeleteWindow(game.window());
        return game.waitExit(left());
    }
    if (pace) game.key("p");
    game.keys("period", 6);  // 13440 twips: taller than the field
    // The game-over check runs on pointer moves over the bare field, which the ball does not hide.
    std::optional<WindowId> over;
    for (int i = 0; !(over = form2(game)) && Clock::now() < end; ++i) {
        game.point(i % 2 ? 40 : 610, 455);
        std::this_thread::sleep_for(100ms);
    }
    if (!over) {
        ADD_FAILURE() << name(game.edition()) << ": no game-over window";
        return std::nullopt;
    }
    progress(name(game.edition()), ": game over");
    // END has the focus when Form2 opens: Return presses it; a click on it if that was not heard.
    game.windows().focus(*over);
    game.input().tap("Return");
    if (const auto code = game.waitExit(std::min(left(), std::chrono::milliseconds(15s))))
        return code;
    const QRect client = game.windows().client(*over);
    game.input().moveTo(client.topLeft() + QPoint(px(4200 + 1695 / 2), px(1800 + 735 / 2)));
    game.input().click(1);
    return game.waitExit(left());
}

// --- memcheck

struct UnderMemcheck : ::testing::TestWithParam<Edition> {};

TEST_P(UnderMemcheck, PlaysAndEndsWithNoInvalidAccessNoUninitialisedUseAndNothingLost) {
    const auto plain = plainProgram(GetParam());
    if (!plain) GTEST_SKIP() << noPlainBuild;
    ASSERT_TRUE(installed("valgrind")) << "valgrind is missing: run tools/setup";
    XSession session;
    const auto log = session.tempDir() / "memcheck.log";
    // Any error, a leak definitely lost among them, makes the exit code 97; the system
    // libraries' own quirks are listed, and explained, in tools/valgrind.supp.
    Launch launch{.wrapper = {"valgrind", "--tool=memcheck", "--leak-check=full",
                              "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
                              "--error-exitcode=97", "--num-callers=40",
                              "--suppressions=" TEGULON_SOURCE_DIR "/tools/valgrind.supp",
                              "--gen-suppressions=all", "--log-file=" + log.string()},
                  .path = *plain,
                  .windowTimeout = 180s};
    const auto started = Clock::now();
    Game game{session, GetParam(), {}, 1, launch};
    progress(name(GetParam()), ": window under valgrind after ",
             std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count(),
             " s; playing for ", playLength().count(), " s");
    play(game, playLength());
    const auto code = finish(game, 300s, true);
    const std::string report = readFile(log);
    const auto at = report.rfind("ERROR SUMMARY:");
    const std::string summary =
        at == std::string::npos ? "no summary" : report.substr(at, report.find('\n', at) - at);
    progress(name(GetParam()), ": exit ", code.value_or(-1), "; ", summary);
    EXPECT_EQ(code, 0) << report;
}

INSTANTIATE_TEST_SUITE_P(Both, UnderMemcheck, ::testing::Values(Edition::Two, Edition::One),
                         paramName);

// --- strace

// What a traced run did that a game must not: anything created, written, renamed or removed on
// disk, a process of its own, and any socket but the one to the X display `display` (":170"),
// one entry (the log's line) for each; and how often it dialled that display, which shows that
// the log is the program's.
struct Trace {
    std::vector<std::string> forbidden;
    int displayConnections = 0;
};
Trace readTrace(std::istream& log, const std::string& display, const std::string& runtimeDir) {
    static const std::set<std::string> disk{
        "creat",     "mkdir",     "mkdirat",   "rmdir",  "unlink",   "unlinkat",
        "rename",    "renameat",  "renameat2", "link",   "linkat",   "symlink",
        "symlinkat", "chmod",     "fchmodat",  "chown",  "fchownat", "lchown",
        "truncate",  "utimensat", "mknod",     "mknodat"};
    static const std::set<std::string> sockets{"socketpair", "bind",    "listen",
                                               "accept",     "accept4", "sendto"};
    const std::string theDisplay = "/tmp/.X11-unix/X" + display.substr(1) + "\"";
    Trace out;
    int execs = 0;
    for (std::string line; std::getline(log, line);) {
        // "pid name(arguments) = result"; signals, exits and resumed calls have no name there.
        const auto pidEnd = line.find_first_not_of("0123456789");
        if (pidEnd == 0 || pidEnd == std::string::npos || line[pidEnd] != ' ') continue;
        const auto nameStart = line.find_first_not_of(' ', pidEnd);
        const auto paren = line.find('(', nameStart);
        if (paren == std::string::npos || line.find("resumed>") != std::string::npos) continue;
        const std::string f = line.substr(nameStart, paren - nameStart);
        const auto has = [&](const std::string& s) { return line.find(s) != std::string::npos; };
        bool bad = false;
        if (f == "open" || f == "openat" || f == "openat2")
            bad = has("O_WRONLY") || has("O_RDWR") || has("O_CREAT") || has("O_TRUNC") ||
                  has("O_APPEND");
        else if (f == "mkdir" && has("\"" + runtimeDir + "\"") && has("= -1 EEXIST"))
            bad = false;  // Qt makes sure of the runtime directory: finding it changes nothing
        else if (disk.count(f))
            bad = true;
        else if (f == "socket")
            bad = !has("socket(AF_UNIX, SOCK_STREAM");  // judged by where it is connected
        else if (sockets.count(f))
            bad = true;
        else if (f == "connect") {
            bad = !has("sun_path=\"" + theDisplay) && !has("sun_path=@\"" + theDisplay);
            out.displayConnections += !bad;
        } else if (f == "execve" || f == "execveat")
            bad = ++execs > 1;
        else if (f == "fork" || f == "vfork")
            bad = true;
        else if (f == "clone" || f == "clone3")
            bad = !has("CLONE_THREAD");
        if (bad) out.forbidden.push_back(line.substr(0, 240));
    }
    return out;
}

TEST(StraceVerdict, NamesEveryWriteOnDiskEveryProcessAndEverySocketButTheDisplays) {
    const struct {
        const char* line;
        bool forbidden;
    } cases[] = {
        {R"(7 openat(AT_FDCWD, "/usr/share/fonts/a.ttf", O_RDONLY|O_CLOEXEC) = 9)", false},
        {R"(7 openat(AT_FDCWD, "/root/.config/x.conf", O_WRONLY|O_CREAT|O_TRUNC, 0666) = 9)", true},
        {R"(7 openat(AT_FDCWD, "/dev/shm/y", O_RDWR|O_CLOEXEC) = 9)", true},
        {R"(7 mkdir("/run/t/runtime", 0700) = -1 EEXIST (File exists))", false},
        {R"(7 mkdir("/root/.cache/qt", 0700) = 0)", true},
        {R"(7 unlink("/tmp/x") = 0)", true},
        {R"(7 renameat2(AT_FDCWD, "a", AT_FDCWD, "b", 0) = 0)", true},
        {R"(7 socket(AF_UNIX, SOCK_STREAM|SOCK_CLOEXEC, 0) = 4)", false},
        {R"(7 socket(AF_INET, SOCK_DGRAM|SOCK_CLOEXEC, IPPROTO_IP) = 4)", true},
        {R"(7 connect(4, {sa_family=AF_UNIX, sun_path=@"/tmp/.X11-unix/X170"}, 23) = 0)", false},
        {R"(7 connect(4, {sa_family=AF_UNIX, sun_path="/tmp/.X11-unix/X170"}, 110) = 0)", false},
        {R"(7 connect(4, {sa_family=AF_UNIX, sun_path="/tmp/.X11-unix/X171"}, 110) = 0)", true},
        {R"(7 connect(5, {sa_family=AF_UNIX, sun_path="/run/t/runtime/bus"}, 110) = 0)", true},
        {R"(7 execve("/usr/bin/ZorviksTegulon", ["ZorviksTegulon"], 0x7ffd /* 9 vars */) = 0)",
         false},
        {R"(7 clone3({flags=CLONE_VM|CLONE_FS|CLONE_FILES|CLONE_SIGHAND|CLONE_THREAD, ...}, 88) = 8)",
         false},
        {R"(7 clone(child_stack=NULL, flags=CLONE_CHILD_CLEARTID|SIGCHLD) = 9)", true},
        {R"(7 <... connect resumed>) = 0)", false},
        {R"(8 +++ exited with 0 +++)", false},
    };
    for (const auto& c : cases) {
        std::istringstream log(c.line);
        EXPECT_EQ(readTrace(log, ":170", "/run/t/runtime").forbidden.size(), c.forbidden ? 1u : 0u)
            << c.line;
    }
    // Only the first program is its own: a second one started is not.
    std::istringstream twice(std::string(cases[13].line) + "\n" + cases[13].line + "\n");
    EXPECT_EQ(readTrace(twice, ":170", "/run/t/runtime").forbidden.size(), 1u);
}

struct UnderStrace : ::testing::TestWithParam<Edition> {};

TEST_P(UnderStrace, WritesNothingOnDiskAndOpensNoSocketButTheDisplays) {
    ASSERT_TRUE(installed("strace")) << "strace is missing: run tools/setup";
    ASSERT_TRUE(installed("dbus-daemon")) << "dbus-daemon is missing: run tools/setup";
    XSession session;
    // A session bus listening where a desktop has it, so that a program dialling it would show.
    const std::string runtimeDir = *session.environment().at("XDG_RUNTIME_DIR");
    const std::string bus = runtimeDir + "/bus";
    Process busDaemon = session.start(
        {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus}, {},
        "dbus-daemon");
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(bus); }, 10s)) << busDaemon.output();
    const auto log = session.tempDir() / "strace.log";
    Launch launch{.wrapper = {"strace", "-f", "-qq", "-o", log.string(), "-e",
                              "trace=%file,%ipc,memfd_create,socket,socketpair,connect,bind,"
                              "listen,accept,accept4,sendto,fork,vfork,clone,clone3"},
                  .path = plainProgram(GetParam()).value_or("")};
    // LeakSanitizer stops the world with ptrace, which a traced program cannot: off, if the
    // program is the sanitizer build's.
    const auto asan = session.environment()["ASAN_OPTIONS"];
    Environment env{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus},
                    {"ASAN_OPTIONS", asan.value_or("") + ":detect_leaks=0"}};
    Game game{session, GetParam(), env, 1, launch};
    play(game, playLength());
    const auto code = finish(game, 120s, true);
    EXPECT_EQ(code, 0);
    std::ifstream in(log);
    const Trace trace = readTrace(in, session.displayName(), runtimeDir);
    std::ostringstream lines;
    for (const auto& l : trace.forbidden) lines << "\n  " << l;
    progress(name(GetParam()), ": exit ", code.value_or(-1), ", ", trace.forbidden.size(),
             " forbidden calls, ", trace.displayConnections, " to the display; log of ",
             std::filesystem::file_size(log) / 1024, " KiB");
    EXPECT_GT(trace.displayConnections, 0) << "the trace is not the program's";
    EXPECT_TRUE(trace.forbidden.empty()) << lines.str();
}

INSTANTIATE_TEST_SUITE_P(Both, UnderStrace, ::testing::Values(Edition::Two, Edition::One),
                         paramName);

// --- resident memory over a long game

std::optional<long> residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return std::nullopt;
}

struct Soaked : ::testing::TestWithParam<Edition> {};

TEST_P(Soaked, KeepsItsResidentMemoryFlat) {
    const auto plain = plainProgram(GetParam());
    if (!plain) GTEST_SKIP() << noPlainBuild;
    XSession session;
    Game game{session, GetParam(), {}, 1, {.wrapper = {}, .path = *plain}};
    const auto length = soakLength();
    const auto start = Clock::now();
    // Sampled every 10 s between rounds; the first minute is the program settling in (fonts,
    // glyph caches, the X server's buffers), the level after it is what must hold.
    std::vector<std::pair<int, long>> samples;
    auto next = start;
    const auto sample = [&] {
        if (Clock::now() < next) return;
        next += 10s;
        const int t =
            int(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
        if (const auto kb = residentKiB(game.process().pid())) {
            samples.emplace_back(t, *kb);
            progress(name(GetParam()), ": ", t, " s of ", std::chrono::seconds(length).count(),
                     ", VmRSS ", *kb, " KiB");
        }
    };
    sample();
    play(game, length, sample);
    const bool over = form2(game).has_value();
    if (samples.empty() || Clock::now() - start - std::chrono::seconds(samples.back().first) > 2s) {
        next = Clock::now();
        sample();
    }
    ASSERT_GE(samples.size(), 3u);
    const auto settled =
        std::find_if(samples.begin(), samples.end(), [](const auto& s) { return s.first >= 60; });
    ASSERT_NE(settled, samples.end()) << "a soak of a minute or more";
    const long base = settled->second, last = samples.back().second;
    long peak = 0;
    for (const auto& s : samples) peak = std::max(peak, s.second);
    const long margin = std::max(2048L, base / 20);
    progress(name(GetParam()), ": VmRSS ", base, " KiB at ", settled->first, " s, ", last,
             " KiB at the end (", last - base, ", margin ", margin, "), peak ", peak, " KiB");
    EXPECT_LE(last - base, margin) << "KiB grown after the first minute";
    EXPECT_FALSE(over) << "game over during the soak";
    EXPECT_EQ(finish(game, 60s, true), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, Soaked, ::testing::Values(Edition::Two, Edition::One), paramName);

// --- floods of input

// The keyboard's own auto-repeat, fast: a held key is reported a hundred times a second.
struct FastRepeat {
    explicit FastRepeat(Display* d) : display(d) {
        XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval);
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 200, 10);
        XSync(display, False);
    }
    ~FastRepeat() {
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, delay, interval);
        XSync(display, False);
    }
    Display* display;
    unsigned delay = 0, interval = 0;
};

struct Flood {
    Game& game;

    void taps(const std::string& keysym, int times) {
        const unsigned code = game.input().keycode(keysym);
        for (int i = 0; i < times; ++i) game.input().tapKeycode(code);
    }
    void hold(const std::string& keysym, std::chrono::milliseconds length) {
        const auto held = game.input().hold(keysym);
        std::this_thread::sleep_for(length);
    }
    // Moves from one end of client row y to the other and back, `button` held.
    void moves(int times, int y, int button) {
        const QPoint a = game.toScreen({100, y}), b = game.toScreen({560, y});
        game.input().moveTo(a);
        game.input().press(button);
        for (int i = 0; i < times; ++i) game.input().moveTo(i % 2 ? a : b);
        game.input().release(button);
    }
    // Each step timed, and the program still there after it.
    template <class Step>
    void step(const std::string& what, Step&& s) {
        const auto t0 = Clock::now();
        s();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
        progress(name(game.edition()), ": ", what, " in ", ms, " ms");
        ASSERT_TRUE(game.process().running()) << "ended after " << what;
    }
};

// The floods run with no window manager. Every key Qt is given sets _NET_WM_USER_TIME on the
// window, and a window manager reads each one back: openbox spends some 0.25 ms of CPU on each,
// so the floods' 200,000 keys leave it a minute of work on a quiet machine and several on a busy
// one, and whatever the game asks of it meanwhile (mapping the game-over window, a close) waits
// behind them. A player's keys, a hundred a second at the most, cost it nothing; the floods test
// the program, not the window manager.
SessionOptions floodSession() {
    return {.windowManager = WindowManager::Bare};
}

constexpr int floodMoves = 100000, floodKeys = 100000;
constexpr auto repeatFor = 3s;

TEST(Flooded, Edition2StillAnswersAtOnce) {
    XSession session(floodSession());
    Game game{session, Edition::Two};
    Flood flood{game};
    game.focus();
    game.key("p");  // paused: a ball the size of the field would miss at every other tick
    flood.step("200 full stops, then 16 commas", [&] {
        flood.taps("period", 200);  // to the largest ball
        flood.taps("comma", 16);    // and back to 210 twips
    });
    flood.step("100000 right-button moves", [&] { flood.moves(floodMoves, 470, 3); });
    flood.step("100000 equals", [&] { flood.taps("equal", floodKeys); });
    {
        FastRepeat repeat(session.display());
        flood.step("auto-repeated equal, minus, O, full stop and comma", [&] {
            for (const char* key : {"equal", "minus", "o", "period", "comma"})
                flood.hold(key, repeatFor);
        });
    }
    flood.step("101000 minuses, then 50 equals", [&] {
        flood.taps("minus", floodKeys + 1000);  // the step stops at 0
        flood.taps("equal", 50);
    });
    // The held comma brought the ball down to its smallest, 6.5625 twips: five full stops make it
    // 210 again, which only an auto-repeated comma explains.
    flood.taps("period", 5);
    game.key("y");
    game.placeBall(330, 440);
    const auto placed = game.waitForBall(field::ballCentreFor(330, 440), 2, 20s);
    ASSERT_TRUE(placed) << "the ball placed after the floods";
    EXPECT_NEAR(findBall(game.grab())->width, px(210), 2) << "the comma's auto-repeat";
    // From the slowest pace P gives the fastest, and P again holds the ball.
    game.key("p");
    EXPECT_TRUE(waitUntil([&] {
        const auto now = game.ball();
        return now && *now != *placed;
    })) << "the ball runs after P";
    game.key("p");
    std::optional<QPoint> still;
    waitUntil([&] {
        const auto a = game.ball();
        std::this_thread::sleep_for(200ms);
        still = game.ball();
        return a && a == still;
    });
    ASSERT_TRUE(still) << "the ball in sight after P again";
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(game.ball(), still) << "the ball stands still after P again";
    game.shot("flooded");
    // The largest ball in play to game over, and END.
    game.keys("period", 20);
    EXPECT_EQ(finish(game, 60s, true), 0);
}

TEST(Flooded, Edition1StillAnswersAtOnce) {
    XSession session(floodSession());
    Game game{session, Edition::One};
    Flood flood{game};
    game.focus();
    game.input().setNumLock(true);
    const int h = game.client().height();
    flood.step("100000 right-button moves", [&] { flood.moves(floodMoves, h - 100, 3); });
    flood.step("100000 keypad presses and 20000 full stops", [&] {
        flood.taps("KP_6", floodKeys / 2);
        flood.taps("KP_4", floodKeys / 2);
        flood.taps("period", 20000);
    });
    {
        FastRepeat repeat(session.display());
        flood.step("auto-repeated keypad 6, keypad 4 and equal", [&] {
            for (const char* key : {"KP_6", "KP_4", "equal"}) flood.hold(key, repeatFor);
        });
    }
    const int row = field::paddleRow1(game.client().height());
    for (int x : {120, 520, 300}) {
        game.point(x, row - 40);
        EXPECT_TRUE(game.waitForPaddle(row, x, 3, 20s)) << "the paddle under the pointer at " << x;
    }
    game.shot("flooded");
    EXPECT_EQ(finish(game, 60s, false), 0);  // a sanitizer build on a busy machine ends slowly
}

}  // namespace
