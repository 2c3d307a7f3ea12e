// What a player's desktop may throw at the programs: a screen whose pixels the painter cannot
// draw, a burst of pointer moves that crosses the window's edge again and again, and a server
// that dies in the middle of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "Driver.h"

// After GoogleTest and Qt, whose names Xlib's macros (None, Bool, Status) would otherwise rewrite.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace xdriver;
using Clock = std::chrono::steady_clock;

// An 8-bit screen's colours come from a colour map, which Qt cannot paint into: each program says
// so in one line and ends with exit code 1, and never shows a window left black.
TEST(EightBitScreen, EachProgramSaysInOneLineThatItCannotDrawThereAndExitsWithOne) {
    XSession session(
        {.width = 1024, .height = 768, .depth = 8, .windowManager = WindowManager::Bare});
    const Windows windows(session.display());
    for (Edition e : {Edition::Two, Edition::One}) {
        SCOPED_TRACE(program(e).caption);
        Process p = session.start({program(e).path});
        const std::optional<int> code = p.waitExit(60s);
        ASSERT_TRUE(code) << "still running on an 8-bit screen: " << p.output();
        EXPECT_EQ(*code, 1);
        const std::string out = p.output();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find("cannot draw on this screen: its 8-bit pixels"), std::string::npos)
            << out;
        EXPECT_TRUE(windows.find({program(e).caption, {}}).empty());
    }
}

// A 16-bit screen is one the painter can draw on: the check that turns an 8-bit one away lets it
// by, and the field shows, its paddle following the pointer.
TEST(SixteenBitScreen, Edition2PlaysThereAndShowsItsField) {
    XSession session(
        {.width = 1024, .height = 768, .depth = 16, .windowManager = WindowManager::Openbox});
    Game game{session, Edition::Two};
    for (int x : {150, 450}) {
        game.point(x, field::paddleRow2);
        EXPECT_TRUE(game.waitForPaddle(field::paddleRow2, x)) << "the paddle under x = " << x;
    }
    EXPECT_TRUE(game.process().running());
}

// The programs as the package has them: the sanitizers' allocator keeps what is freed in
// quarantine, so only a plain build shows whether resident memory comes back.
std::optional<std::string> plainZorviksTegulon() {
    const std::string dir = TEGULON_PLAIN_BUILD;
    if (dir.empty()) return std::nullopt;
    return dir + "/ZorviksTegulon";
}

long residentKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// 200,000 moves sent as fast as XTest takes them, scattered over the window and the screen around
// it so that the pointer leaves and enters the window again and again, the last one over the bare
// field. Once the burst has been taken in, the paddle is under the pointer; and the memory the
// queued events took is given back.
TEST(PointerFlood, PaddleEndsUnderThePointerAndResidentMemoryComesBack) {
    const auto plain = plainZorviksTegulon();
    if (!plain)
        GTEST_SKIP() << "no plain build named (configure with -DTEGULON_PLAIN_BUILD=<dir>, as "
                        "tools/test does): resident memory is measured without the sanitizers";
    XSession session;
    Game game{session, Edition::Two, {}, 1, Launch{.wrapper = {}, .path = *plain}};
    game.focus();
    game.key("p");  // the ball held: nothing but the pointer changes while memory is measured
    // Where the paddle is when it is not under the pointer, where the window is now and where it
    // was when the pointer was sent (a window moved in between puts the pointer elsewhere on it),
    // and a shot of the screen.
    QRect pointedOn;
    const auto corner = [](const QRect& r) {
        return std::to_string(r.left()) + "," + std::to_string(r.top());
    };
    const auto astray = [&](const char* shot, int x) {
        const auto at = game.paddleCentre(game.grab(), field::paddleRow2);
        game.shot(shot);
        return "its centre is " + (at ? std::to_string(*at) : std::string("not on its row")) +
               ", the pointer at " + std::to_string(x) + "; the client area's corner at " +
               corner(game.client()) + ", at " + corner(pointedOn) + " when the pointer was sent";
    };
    pointedOn = game.client();
    game.point(300, field::paddleRow2);
    if (!game.waitForPaddle(field::paddleRow2, 300))
        FAIL() << "the paddle under the pointer before the burst: "
               << astray("flood-paddle-before", 300);
    std::this_thread::sleep_for(500ms);
    const int pid = game.process().pid();
    const long before = residentKb(pid);
    ASSERT_GT(before, 0);

    Display* d = session.display();
    const QRect client = game.client();
    const QRect around = client.adjusted(-100, -100, 100, 100);
    constexpr int moves = 200000;
    for (int i = 0; i < moves; ++i) {
        // Two primes walk the rectangle in a scatter that keeps crossing the window's edge.
        const int x = around.left() + int((i * 7919L) % around.width());
        const int y = around.top() + int((i * 104729L) % around.height());
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    }
    pointedOn = game.client();
    const QPoint last = game.toScreen({200, field::paddleRow2});
    XTestFakeMotionEvent(d, -1, last.x(), last.y(), CurrentTime);
    XSync(d, False);
    const auto sent = Clock::now();

    if (!game.waitForPaddle(field::paddleRow2, 200, 2, 30s))
        ADD_FAILURE() << "the paddle under the pointer once the burst was taken in: "
                      << astray("flood-paddle-astray", 200);
    const auto seen = Clock::now();
    long after = residentKb(pid);
    waitUntil([&] { return (after = residentKb(pid)) <= before * 12 / 10; }, 10s, 100ms);
    std::cout << "pointer flood: paddle seen under the pointer "
              << std::chrono::duration_cast<std::chrono::milliseconds>(seen - sent).count()
              << " ms after the last move (screen polled every 50 ms); resident memory " << before
              << " kB before, " << after << " kB after" << std::endl;
    EXPECT_LE(after, before * 12 / 10) << "resident memory back within 20% of " << before << " kB";
    ASSERT_TRUE(game.process().running());
}

// The X server killed while a flood of pointer moves crosses the window: each program says so in
// Qt's one line and ends with exit code 1, whichever of its two connections (Qt's, and its own for
// the input) hears of it first. Once as it comes, and once with the program's next write on a
// socket held until the server has gone (WriteOvertaken.cpp), as a loaded machine now and then
// has it: that write raised SIGPIPE, which ended the program with 141 and no word.
TEST(ServerKilledDuringAPointerFlood, EachProgramSaysSoInOneLineAndExitsWithOne) {
    for (Edition e : {Edition::Two, Edition::One})
        for (bool overtaken : {false, true}) {
            SCOPED_TRACE(program(e).caption +
                         (overtaken ? ", a write overtaken by the death" : ", as it comes"));
            XSession session;
            Environment env;
            // Qt ends the program with exit from inside its event loop, its display still held
            // (Qt 6.11 leaves its Xlib display unreachable there): no leak of ours to find. The
            // sanitizers' runtime, with a shim preloaded, is not the first library loaded.
            if (const auto asan = session.environment()["ASAN_OPTIONS"])
                env["ASAN_OPTIONS"] =
                    *asan + ":detect_leaks=0" + (overtaken ? ":verify_asan_link_order=0" : "");
            if (overtaken) env["LD_PRELOAD"] = TEGULON_WRITE_OVERTAKEN;
            Game game{session, e, env};
            const QRect around = game.client().adjusted(-100, -100, 100, 100);
            Process flood = session.start(
                {TEGULON_POINTER_FLOOD, std::to_string(around.left()), std::to_string(around.top()),
                 std::to_string(around.width()), std::to_string(around.height())});
            std::this_thread::sleep_for(500ms);
            ASSERT_TRUE(flood.running()) << flood.output();
            if (overtaken) {
                game.process().signal(SIGUSR2);
                // Its next write (the ball's, the paddle's) is made meanwhile, and waits.
                std::this_thread::sleep_for(200ms);
            }
            session.killServer();
            const std::optional<int> code = game.waitExit(30s);
            ASSERT_TRUE(code) << "still running after its server died: " << game.process().output();
            const std::string out = game.process().output();
            EXPECT_EQ(*code, 1) << out;
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
            EXPECT_NE(out.find("X11 connection broke"), std::string::npos) << out;
        }
}

}  // namespace
