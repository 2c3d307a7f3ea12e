// A stretch of everything a player does to each edition, one thing after another in a real window
// under openbox, and the program still playing at the end of it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "Driver.h"

namespace {

using namespace xdriver;
using Step = std::function<void(Game&)>;

constexpr auto stretch = std::chrono::seconds(10);

void minimiseAndRestore(Game& g) {
    g.windows().iconify(g.window());
    waitUntil([&] { return g.windows().minimised(g.window()); }, 2s);
    g.windows().requestActivate(g.window());
    waitUntil([&] { return g.windows().viewable(g.window()); }, 2s);
}

void maximiseAndBack(Game& g) {
    for (StateAction a : {StateAction::Add, StateAction::Remove}) {
        g.windows().requestState(g.window(), a, "_NET_WM_STATE_MAXIMIZED_VERT",
                                 "_NET_WM_STATE_MAXIMIZED_HORZ");
        g.windows().waitForStillClient(g.window(), 300ms, 3s);
        g.sweep(150, 50, 600, 10);
    }
}

void keypadSteps(Game& g) {
    g.input().setNumLock(true);
    g.keys({"KP_4", "KP_4", "KP_6", "KP_6", "KP_6", "KP_4"});
}

// Every sweep of edition 2 keeps to the bare field (below the wall, above the labels).
const std::vector<Step> edition2Steps = {
    [](Game& g) { g.sweep(420, 20, 640, 25); },
    [](Game& g) { g.sweep(480, 640, 20, 25); },
    keypadSteps,
    [](Game& g) {
        g.keys({"o", "r", "y", "p", "p", "equal", "plus", "minus", "minus"});
    },
    [](Game& g) {
        g.keys({"comma", "period"});
    },
    [](Game& g) {
        const auto shift = g.input().hold("Shift_L");
        g.sweep(440, 300, 360, 6);
    },
    [](Game& g) { g.sweep(470, 100, 560, 15, 3); },
    [](Game& g) { g.sweep(470, 560, 100, 15, 1); },
    [](Game& g) { g.dragFrameCorner(60, 45); },
    minimiseAndRestore,
};

// Edition 1's bricks are shapes: its sweeps cross the wall too.
const std::vector<Step> edition1Steps = {
    [](Game& g) { g.sweep(100, 10, 640, 25); },
    [](Game& g) { g.sweep(400, 640, 10, 25); },
    keypadSteps,
    [](Game& g) { g.sweep(380, 50, 600, 12, 1); },
    [](Game& g) { g.sweep(380, 600, 50, 12, 3); },
    [](Game& g) { g.dragFrameCorner(80, 60); },
    maximiseAndBack,
    [](Game& g) { g.dragFrameCorner(-80, -60); },
    minimiseAndRestore,
};

struct MixedPlay : ::testing::Test {
    XSession session{{.windowManager = WindowManager::Openbox}};

    // The steps over and over for the stretch, or until `over` holds.
    static void play(Game& game, const std::vector<Step>& steps,
                     const std::function<bool()>& over) {
        const auto end = std::chrono::steady_clock::now() + stretch;
        for (std::size_t i = 0; std::chrono::steady_clock::now() < end && !over(); ++i)
            steps[i % steps.size()](game);
    }
};

TEST_F(MixedPlay, Edition2PlaysOnAtItsSizeOrReachesItsGameOverWindow) {
    Game game(session, Edition::Two);
    const auto gameOver = [&] { return !game.windows().find({form2Caption, {}}).empty(); };
    play(game, edition2Steps, gameOver);
    game.shot("after-mixed-play");
    EXPECT_TRUE(game.process().running()) << game.process().output();
    if (!gameOver()) {
        EXPECT_EQ(game.windows().waitForStillClient(game.window()).size(), QSize(659, 548));
    }
}

TEST_F(MixedPlay, Edition1PlaysOn) {
    Game game(session, Edition::One);
    play(game, edition1Steps, [] { return false; });
    game.shot("after-mixed-play");
    EXPECT_TRUE(game.process().running()) << game.process().output();
    EXPECT_TRUE(game.windows().viewable(game.window()));
}

}  // namespace
