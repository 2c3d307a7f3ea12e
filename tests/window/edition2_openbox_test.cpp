// Edition 2 in a real window under openbox: what a player sees first and the keys they try first.
#include <gtest/gtest.h>

#include <thread>

#include "Driver.h"

namespace {

using namespace xdriver;

constexpr int paddleRow = px(7440) + 8;  // the middle row of Padle, its widest black run

bool wallIs(const QImage& client, QRgb colour) {
    // The two corner bricks of the top row: Alien(0) at 600, 840 and Alien(50) at 8520, 840.
    for (QPoint brick :
         {QPoint(px(600 + 367), px(840 + 127)), QPoint(px(8520 + 367), px(840 + 127))})
        if ((client.pixel(brick) & 0xffffff) != (colour & 0xffffff)) return false;
    return true;
}

struct Edition2UnderOpenbox : ::testing::Test {
    XSession session{{.windowManager = WindowManager::Openbox}};
    Game game{session, Edition::Two};
};

TEST_F(Edition2UnderOpenbox, ShowsItsCaptionedWindowAtTheLayoutsClientSize) {
    game.shot("start");
    EXPECT_EQ(game.windows().title(game.window()), "Zorvik's Crazy Tegulon");
    EXPECT_EQ(game.client().size(), QSize(659, 548));
}

TEST_F(Edition2UnderOpenbox, PaddleCentreFollowsThePointer) {
    for (int x : {150, 500, 40}) {
        game.point(x, 450);
        EXPECT_TRUE(game.waitForPaddle(paddleRow, x)) << "pointer at " << x;
        game.shot("paddle-at-" + std::to_string(x));
    }
}

TEST_F(Edition2UnderOpenbox, PHoldsTheBallWhereItStands) {
    game.key("p");
    game.placeBall(330, 430);
    // The ball's corner lands on the pointer; its centre is half its 210 twips further on. Once it
    // shows there, the P before has been handled too.
    const auto placed = game.waitForBall({330 + px(105), 430 + px(105)});
    ASSERT_TRUE(placed);
    game.shot("paused");
    // Standing still can only be seen over time: a second look some thirty ticks later.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(game.ball(), placed);
}

TEST_F(Edition2UnderOpenbox, OTurnsTheWallOrange) {
    game.key("p");  // nothing hits the wall meanwhile
    game.key("o");
    const QImage client =
        game.waitForScreen([](const QImage& c) { return wallIs(c, qRgb(255, 128, 0)); });
    game.shot("orange");
    EXPECT_TRUE(wallIs(client, qRgb(255, 128, 0)));
}

}  // namespace
