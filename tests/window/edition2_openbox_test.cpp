// Edition 2 in a real window under openbox, played with real input: the pointer, the keypad, the
// colour, pause, step and size keys, and the buttons, each seen on the screen.
#include <gtest/gtest.h>

#include <thread>

#include "Driver.h"

namespace {

using namespace xdriver;

using namespace xdriver::field;

constexpr int paddleRow = paddleRow2;

struct Edition2UnderOpenbox : ::testing::Test {
    XSession session{{.windowManager = WindowManager::Openbox}};
    Game game{session, Edition::Two};

    // Paused, with the ball on the bare field where the keys' effects can be seen.
    std::optional<QPoint> pauseWithBallAt(int x, int y) {
        game.key("p");
        game.placeBall(x, y);
        return game.waitForBall(ballCentreFor(x, y));
    }
};

TEST_F(Edition2UnderOpenbox, ShowsItsCaptionedWindowAtTheLayoutsClientSize) {
    game.shot("start");
    EXPECT_EQ(game.windows().title(game.window()), "Zorvik's Crazy Tegulon");
    EXPECT_EQ(game.client().size(), QSize(659, 548));
}

TEST_F(Edition2UnderOpenbox, BallMovesFromTheStart) {
    std::optional<QPoint> first;
    ASSERT_TRUE(waitUntil([&] { return (first = game.ball()).has_value(); }));
    EXPECT_TRUE(waitUntil([&] {
        const auto now = game.ball();
        return now && *now != *first;
    }));
}

TEST_F(Edition2UnderOpenbox, PaddleCentreFollowsThePointer) {
    for (int x : {150, 500, 40}) {
        game.point(x, 450);
        EXPECT_TRUE(game.waitForPaddle(paddleRow, x)) << "pointer at " << x;
        game.shot("paddle-at-" + std::to_string(x));
    }
}

TEST_F(Edition2UnderOpenbox, KeypadStepsThePaddleHalfItsWidthWithNumLockOnOnly) {
    game.input().setNumLock(true);
    game.point(500, 450);
    ASSERT_TRUE(game.waitForPaddle(paddleRow, 500));
    // By the physical keys: with Num Lock off the same keys send the keypad's arrows.
    const unsigned kp4 = game.input().keycode("KP_4"), kp6 = game.input().keycode("KP_6");
    game.focus();
    game.input().tapKeycode(kp4);
    EXPECT_TRUE(game.waitForPaddle(paddleRow, int(500 - paddleStep2)));
    game.input().tapKeycode(kp6);
    game.input().tapKeycode(kp6);
    EXPECT_TRUE(game.waitForPaddle(paddleRow, int(500 + paddleStep2)));
    game.shot("keypad-steps");

    game.input().setNumLock(false);
    game.input().tapKeycode(kp4);
    game.input().tapKeycode(kp4);
    game.keys({"Left", "Left", "KP_Add", "KP_Subtract"});
    // One step with Num Lock on again shows where those keys left the paddle: where it was.
    game.input().setNumLock(true);
    game.input().tapKeycode(kp6);
    EXPECT_TRUE(game.waitForPaddle(paddleRow, int(500 + 2 * paddleStep2)));
}

TEST_F(Edition2UnderOpenbox, PointerOverABrickOrALabelLeavesThePaddle) {
    game.input().setNumLock(true);
    game.point(300, 450);
    ASSERT_TRUE(game.waitForPaddle(paddleRow, 300));
    const struct {
        const char* over;
        QPoint a, b;
    } cases[] = {
        {"Alien(0)", {64, 64}, {66, 65}},
        {"the score", {150, 530}, {152, 532}},
    };
    for (const auto& c : cases) {
        game.point(c.a.x(), c.a.y());
        game.point(c.b.x(), c.b.y());
    }
    // A keypad step after them shows where they left the paddle: still at 300.
    game.key("KP_4");
    EXPECT_TRUE(game.waitForPaddle(paddleRow, int(300 - paddleStep2)));
    game.shot("pointer-over-brick-and-label");
}

TEST_F(Edition2UnderOpenbox, AButtonPressedOnTheFieldSteersFromOutsideTheWindow) {
    game.point(300, 450);
    game.input().press(1);
    game.point(350, 450);
    game.point(200, -40);
    const bool followed = game.waitForPaddle(paddleRow, 200);
    game.shot("button-held-outside");
    game.input().release(1);
    EXPECT_TRUE(followed);
}

TEST_F(Edition2UnderOpenbox, PHoldsTheBallAndAgainSetsItGoing) {
    const auto placed = pauseWithBallAt(330, 430);
    ASSERT_TRUE(placed);
    game.shot("paused");
    // Standing still can only be seen over time: a second look some thirty ticks later.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(game.ball(), placed);
    game.key("p");
    EXPECT_TRUE(waitUntil([&] {
        const auto now = game.ball();
        return now && *now != *placed;
    }));
}

TEST_F(Edition2UnderOpenbox, ColourKeysRecolourTheWholeWallWhateverTheModifiers) {
    ASSERT_TRUE(pauseWithBallAt(330, 430));  // nothing hits the wall meanwhile
    const struct {
        const char* key;
        const char* held;
        QRgb colour;
    } cases[] = {
        {"r", nullptr, red},   {"o", nullptr, orange},     {"y", nullptr, yellow},
        {"r", "Shift_L", red}, {"y", "Control_L", yellow}, {"o", "Shift_L", orange},
    };
    for (const auto& c : cases) {
        game.focus();
        std::optional<XInput::Held> held;
        if (c.held) held.emplace(game.input(), game.input().keycode(c.held));
        game.input().tap(c.key);
        held.reset();
        const QImage client =
            game.waitForScreen([&](const QImage& i) { return wallIs(i, c.colour); });
        game.shot(std::string("key-") + (c.held ? c.held : "") + c.key);
        EXPECT_TRUE(wallIs(client, c.colour)) << (c.held ? c.held : "") << " " << c.key;
    }
}

TEST_F(Edition2UnderOpenbox, CommaHalvesTheBallAndFullStopDoublesIt) {
    const auto placed = pauseWithBallAt(330, 430);
    ASSERT_TRUE(placed);
    const auto width = [&] {
        const auto b = findBall(game.grab());
        return b ? b->width : 0;
    };
    // The edge pixels are blended with the field, so the solid grey is up to 3 px narrower.
    EXPECT_NEAR(width(), px(210), 3);
    // Sizes grow and shrink to the right and downwards from the ball's corner.
    const struct {
        const char* key;
        int times;
        int twips;  // the ball's width after them
    } cases[] = {{"comma", 1, 105}, {"period", 2, 420}, {"period", 1, 840}};
    for (const auto& c : cases) {
        game.keys(c.key, c.times);
        int seen = 0;
        waitUntil([&] { return std::abs((seen = width()) - px(c.twips)) <= 3; });
        game.shot(std::string(c.key) + "-x" + std::to_string(c.times));
        EXPECT_NEAR(seen, px(c.twips), 3) << c.key << " x" << c.times;
    }
}

TEST_F(Edition2UnderOpenbox, MinusStopsTheBallAtStepZeroAndEqualsOrPlusStartsItAgain) {
    const auto v0 = game.ballSpeed(330, 440);
    game.keys("minus", 60);
    const auto v1 = game.ballSpeed(330, 440);
    game.keys("equal", 25);
    game.keys("plus", 25);
    const auto v2 = game.ballSpeed(330, 440);
    ASSERT_TRUE(v0 && v1 && v2);
    EXPECT_GT(*v0, 120) << "px/s at the start";
    EXPECT_EQ(*v1, 0) << "px/s after 60 minus";
    EXPECT_GT(*v2, 120) << "px/s after 25 equals and 25 plus";
}

TEST_F(Edition2UnderOpenbox, RightButtonDragsSlowTheBallAndLeftButtonDragsSpeedItUp) {
    // Each move is one the program takes (the paddle shows under it) before the next is made: a
    // busy program would see queued moves merged into one, and each move counts once.
    game.sweep(460, 100, 560, 30, 3, paddleRow);
    const auto slow = game.ballSpeed(330, 440);
    game.sweep(460, 560, 100, 40, 1, paddleRow);
    const auto fast = game.ballSpeed(330, 440);
    ASSERT_TRUE(slow && fast);
    EXPECT_LT(*slow, 60) << "px/s after a right-button drag";
    EXPECT_GT(*fast, 120) << "px/s after a left-button drag";
}

// Button and modifier states count only when they are exactly one button or Shift alone.
TEST_F(Edition2UnderOpenbox, BothButtonsChangeNoPaceAndShiftWithCtrlOrAltPlacesNoBall) {
    game.point(100, 460);
    game.input().press(1);
    game.sweep(460, 100, 560, 30, 3, paddleRow);
    game.input().release(1);
    const auto pace = game.ballSpeed(330, 440);
    ASSERT_TRUE(pace);
    EXPECT_GT(*pace, 120) << "px/s after a drag with both buttons";

    const auto placed = pauseWithBallAt(330, 430);
    ASSERT_TRUE(placed);
    // Each with its own wall colour after the moves, seen on the screen: the moves have been taken.
    const struct {
        const char* with;
        const char* key;
        QRgb wall;
    } cases[] = {{"Control_L", "r", red}, {"Alt_L", "y", yellow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Shift with ") + c.with);
        {
            const auto other = game.input().hold(c.with);
            const auto shift = game.input().hold("Shift_L");
            game.point(200, 420);
            game.point(201, 421);
        }
        game.key(c.key);
        game.waitForScreen([&](const QImage& i) { return wallIs(i, c.wall); });
        EXPECT_EQ(game.ball(), placed);
    }
}

}  // namespace
