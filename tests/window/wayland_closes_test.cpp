// Every close ends the program, natively on Wayland, under each desktop's compositor: 100 closes
// each under sway, kwin_wayland and mutter, half of them edition 2's and half edition 1's, ten
// programs at a time. Qt 6.4 could hang as it took its Wayland display down after the close (its
// event thread left waiting in wl_display_read_events): under sway 7 of 100 did. A close is sent
// as the window's close button would send it, once the windows are configured, and again until
// each program's trace shows that it came; then the program must be gone with 0 within 20 s. In
// each ten, one is stopped while its close arrives, and let go half a second later.
//
// The plain build's programs, as the package has them (fast to start, so the hundred closes take
// seconds); the sanitizer build's where there is no plain build.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Game.h"
#include "Wait.h"
#include "WaylandDesktop.h"

namespace {

using namespace xdriver;

constexpr int closes = 100;
constexpr int atATime = 10;

std::string programPath(Edition e) {
    const std::string plain = TEGULON_PLAIN_BUILD;
    if (!plain.empty()) {
        const auto path =
            std::filesystem::path(plain) / (e == Edition::Two ? "ZorviksTegulon" : "Tegulon");
        if (std::filesystem::exists(path)) return path.string();
    }
    return program(e).path;
}

// The lines a program wrote that are not its WAYLAND_DEBUG trace (those begin with "[").
std::string ownLines(const std::string& output) {
    std::istringstream in(output);
    std::string line, own;
    while (std::getline(in, line))
        if (!line.empty() && line.front() != '[') own += line + "\n";
    return own;
}

class WaylandCloses : public ::testing::TestWithParam<Compositor> {};

TEST_P(WaylandCloses, EveryCloseEndsTheProgramWithZero) {
    WaylandDesktop desktop(GetParam());
    if (!desktop.missing().empty()) GTEST_SKIP() << desktop.missing();
    int ended = 0;
    std::string failures;
    for (int first = 0; first < closes; first += atATime) {
        std::vector<Process> games;
        std::vector<std::string> names;
        for (int i = first; i < first + atATime; ++i) {
            const Edition e = i % 2 ? Edition::One : Edition::Two;
            names.push_back("close " + std::to_string(i + 1) +
                            (e == Edition::Two ? " (edition 2)" : " (edition 1)"));
            games.push_back(desktop.start({programPath(e)}, "game-" + std::to_string(i)));
        }
        const auto waiting = [&](Process& g) {
            return g.running() && !traceShowsClose(g.output());
        };
        waitUntil(
            [&] {
                for (Process& g : games)
                    if (g.running() && !traceShowsConfigured(g.output())) return false;
                return true;
            },
            30s);
        // One of them stopped for a moment while its close arrives, as a loaded machine may hold
        // it (not under mutter, whose Alt+F4 goes to whichever window has the keyboard).
        if (GetParam() != Compositor::Mutter && games[3].running()) {
            games[3].signal(SIGSTOP);
            desktop.close(games[3].pid());
            std::this_thread::sleep_for(500ms);
            games[3].signal(SIGCONT);
        }
        // Sway and kwin close the window of a process; mutter's Alt+F4 the one with the
        // keyboard, which goes to another window as each goes.
        waitUntil(
            [&] {
                bool any = false;
                for (Process& g : games)
                    if (waiting(g)) {
                        any = true;
                        if (GetParam() != Compositor::Mutter) desktop.close(g.pid());
                    }
                if (any && GetParam() == Compositor::Mutter) desktop.close(0);
                return !any;
            },
            60s, 300ms);
        bool neverCame = false;
        for (std::size_t i = 0; i < games.size(); ++i) {
            Process& g = games[i];
            if (!traceShowsClose(g.output()) && g.running()) {
                failures += names[i] + ": the compositor's close never came\n";
                neverCame = true;
                continue;
            }
            const auto code = g.waitExit(20s);
            if (code == 0)
                ++ended;
            else
                failures += names[i] + ": " +
                            (code ? "exit code " + std::to_string(*code)
                                  : std::string("still running 20 s after the close")) +
                            "\n" + ownLines(g.output());
        }
        // A desktop that takes no close takes none of the next ten either: said now, not after
        // the test's time has run out.
        if (neverCame) break;
    }
    EXPECT_EQ(ended, closes) << nameOf(GetParam()) << ":\n" << failures;
}

// Who draws edition 2's frame: where the compositor answers Qt's toplevel with server-side
// decorations (sway, kwin) Qt draws no title bar, its window's first buffer the client area's
// 659x548; under mutter, which offers no xdg-decoration, Qt's title bar is drawn into it (665x581).
// Qt 6.4 is told before it starts when the compositor will draw the frame (so that it loads no EGL
// for its title bar): a wrong guess would show here as a window with no frame at all. (Smaller
// buffers are not the window's: the icons Qt 6.11 sends and the one Qt 6.4 makes to see that it
// can paint; the sub-surface's, the client area's size, comes after Qt's first paint.)
TEST_P(WaylandCloses, TheFrameIsDrawnByWhoeverDrewItBefore) {
    WaylandDesktop desktop(GetParam());
    if (!desktop.missing().empty()) GTEST_SKIP() << desktop.missing();
    Process game = desktop.start({programPath(Edition::Two)}, "frame");
    static const std::regex buffer(R"(create_buffer\(new id wl_buffer[@#]\d+, \d+, (\d+), (\d+),)");
    static const std::regex mode(R"(zxdg_toplevel_decoration_v1[@#]\d+\.configure\((\d)\))");
    const auto firstWindowBuffer = [&]() -> std::string {
        const std::string out = game.output();
        for (auto it = std::sregex_iterator(out.begin(), out.end(), buffer);
             it != std::sregex_iterator(); ++it)
            if (std::stoi((*it)[1]) >= 300) return (*it)[1].str() + "x" + (*it)[2].str();
        return "";
    };
    ASSERT_TRUE(waitUntil([&] { return !firstWindowBuffer().empty(); }, 30s)) << game.output();
    std::string lastMode;
    const std::string out = game.output();
    for (auto it = std::sregex_iterator(out.begin(), out.end(), mode); it != std::sregex_iterator();
         ++it)
        lastMode = (*it)[1];
    const bool compositorFrames = GetParam() != Compositor::Mutter;
    EXPECT_EQ(lastMode, compositorFrames ? "2" : "") << "the window's decoration mode";
    EXPECT_EQ(firstWindowBuffer(), compositorFrames ? "659x548" : "665x581");
    ASSERT_TRUE(waitUntil([&] { return traceShowsConfigured(game.output()); }, 30s));
    EXPECT_EQ(ownLines(game.output()), "") << "no warnings";
    // Mutter's close is an Alt+F4 to the window with the keyboard, which may come a moment after
    // the window is configured: asked again until the window has heard it.
    EXPECT_TRUE(waitUntil(
        [&] {
            if (traceShowsClose(game.output())) return true;
            desktop.close(game.pid());
            return false;
        },
        30s, 300ms));
    EXPECT_EQ(game.waitExit(20s), 0);
}

// The traces as each libwayland writes them: up to 1.22 (Debian 12) and from 1.23 (Debian 13) on.
TEST(WaylandTrace, ReadsTheFormOfEachLibwayland) {
    struct Case {
        const char* trace;
        bool configured, keyboard, closed;
    };
    const Case cases[] = {
        {"[1234.567]  -> xdg_surface@12.ack_configure(4)\n"
         "[1234.601] wl_keyboard@9.enter(6, wl_surface@11, array[0])\n"
         "[1240.002] xdg_toplevel@13.close()\n",
         true, true, true},
        {"[ 1234.567] {Default Queue}  -> xdg_surface#12.ack_configure(4)\n"
         "[ 1234.601] {Default Queue} wl_keyboard#9.enter(6, wl_surface#11, array[0])\n"
         "[ 1240.002] {Default Queue} xdg_toplevel#13.close()\n",
         true, true, true},
        // Asked, not told: the client's own requests, and a configure not yet acked.
        {"[1234.500]  -> xdg_toplevel@13.set_title(\"Form1\")\n"
         "[1234.510] xdg_surface#12.configure(4)\n"
         "[1234.520]  -> wl_keyboard#9.release()\n",
         false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(traceShowsConfigured(c.trace), c.configured) << c.trace;
        EXPECT_EQ(traceShowsKeyboard(c.trace), c.keyboard) << c.trace;
        EXPECT_EQ(traceShowsClose(c.trace), c.closed) << c.trace;
    }
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandCloses,
                         ::testing::Values(Compositor::Sway, Compositor::Kwin, Compositor::Mutter),
                         [](const auto& info) {
                             return std::string(info.param == Compositor::Sway   ? "Sway"
                                                : info.param == Compositor::Kwin ? "Kwin"
                                                                                 : "Mutter");
                         });

}  // namespace
