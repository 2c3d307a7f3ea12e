// Edition 2 played from its start to game over in a real window under openbox: the field gives
// way to Form2, and every way out of Form2 ends the program with exit code 0.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Driver.h"

namespace {

using namespace xdriver;

struct Ending {
    const char* name;
    std::function<void(Game&, WindowId form2)> end;
};

std::ostream& operator<<(std::ostream& out, const Ending& e) {
    return out << e.name;
}

void pressOnForm2(Game& game, WindowId form2, const char* keysym) {
    // END is the only object of Form2 that takes the focus, so it has it.
    game.windows().focus(form2);
    game.input().tap(keysym);
}

const Ending endings[] = {
    {"ReturnOnEnd", [](Game& g, WindowId f) { pressOnForm2(g, f, "Return"); }},
    {"SpaceOnEnd", [](Game& g, WindowId f) { pressOnForm2(g, f, "space"); }},
    {"ClickOnEnd",
     [](Game& g, WindowId f) {
         // END: 1695 x 735 twips at 4200, 1800.
         g.input().moveTo(g.windows().client(f).topLeft() +
                          QPoint(px(4200 + 1695 / 2), px(1800 + 735 / 2)));
         g.input().click(1);
     }},
    {"Form2ClosedThroughItsFrame", [](Game& g, WindowId f) { g.windows().requestClose(f); }},
};

struct Edition2GameOver : ::testing::TestWithParam<Ending> {
    XSession session{{.windowManager = WindowManager::Openbox}};
    Game game{session, Edition::Two};
};

TEST_P(Edition2GameOver, Form2ShowsTheEndAndEveryWayOutEndsWithExitCodeZero) {
    const auto form2 = game.playToGameOver(std::chrono::minutes(2));
    ASSERT_TRUE(form2) << "no game-over window within two minutes";
    const Windows& windows = game.windows();
    EXPECT_EQ(windows.waitForStillClient(*form2).size(), QSize(416, 190));
    EXPECT_FALSE(windows.viewable(game.window())) << "the field is hidden at game over";
    // "GAME OVER" at 1440, 240 twips, 3015 x 615.
    const QImage shot = grabScreen(session.display(), windows.client(*form2));
    EXPECT_GT(darkCount(shot, {px(1440), px(240), px(3015), px(615)}), 100);
    game.shot("game-over");
    GetParam().end(game, *form2);
    EXPECT_EQ(game.waitExit(20s), 0) << game.process().output();
    game.shot("ended");
}

INSTANTIATE_TEST_SUITE_P(Ways, Edition2GameOver, ::testing::ValuesIn(endings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
