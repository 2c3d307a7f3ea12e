/*
 * Drives edition 1's form through its events, its timers and the shared core functions, and checks
 * the layout, paddle, pace and miss counter that result. Every test begins with a newly started
 * form. Input goes in as key, pointer and frame events on the form, while the ball is tested by
 * advancing the timers or by placing it and calling a core function directly. Anchors and limits
 * follow the form's outer size, whose height is the client area's plus 405.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PlayField.h"
#include "edition1/Form1.h"
#include "toolkit/Keys.h"

namespace {

// The application is declared before the form because the form is built from it, and members are
// constructed in the order they are declared.
struct Edition1 : ::testing::Test {
    tk::Application app;
    edition1::Form1 f{app};

    void SetUp() override { app.start(f.form); }
    void expectIntervals(int ms) {
        for (tk::Timer* t : {&f.tmrLeft, &f.tmrRight, &f.tmrUp, &f.tmrDown})
            EXPECT_EQ(t->interval(), ms) << t->name();
    }
    // Works from the form's current outer height, so it holds after a resize too: 7755 at the
    // start puts both labels at 6755 and the paddle at 6355.
    void expectAnchored() {
        EXPECT_EQ(f.Label1.top(), f.form.height() - 1000);
        EXPECT_EQ(f.Lives.top(), f.form.height() - 1000);
        EXPECT_EQ(f.Padle.top(), f.form.height() - 1400);
    }
};

TEST_F(Edition1, WallOf138BricksInOffsetRows) {
    // Rows of 11 and 12 bricks alternate, six of each: 66 + 72 = 138. The shorter rows start half
    // a pitch further right, at 720 against 360.
    ASSERT_EQ(f.Block.count(), 138);
    int index = 0;
    for (int row = 0; row < 12; ++row) {
        const int bricks = row % 2 == 0 ? 11 : 12;
        const float first = row % 2 == 0 ? 720 : 360;
        for (int c = 0; c < bricks; ++c, ++index) {
            const tk::Shape& b = f.Block(index);
            ASSERT_EQ(b.left(), first + 720 * c) << index;
            ASSERT_EQ(b.top(), 720 + 240 * row) << index;
            ASSERT_EQ(b.fillColor(), tk::colour::yellow);
            ASSERT_EQ(b.shapeKind(), tk::ShapeKind::RoundedRectangle);
            ASSERT_TRUE(b.hasBorder());
        }
    }
    EXPECT_EQ(f.Block(137).left(), 8280);
    EXPECT_EQ(f.Block(137).top(), 3360);
}

TEST_F(Edition1, StartsAsLaidOut) {
    EXPECT_EQ(f.form.caption(), "Form1");
    EXPECT_TRUE(f.form.frame().maximizeButton);
    EXPECT_EQ(f.form.frame().startPosition, tk::StartPosition::WindowsDefault);
    EXPECT_EQ(f.form.clientWidth(), 9885);
    EXPECT_EQ(f.form.clientHeight(), 7350);
    EXPECT_EQ(f.Ball.bounds(), (tk::RectF{5760, 6000, 250, 250}));
    EXPECT_EQ(f.Padle.left(), 5040);
    EXPECT_EQ(f.Padle.width(), 1215);
    EXPECT_EQ(f.Lives.caption(), "0");
    EXPECT_EQ(f.Label1.caption(), "Mistakes :");
    expectIntervals(11);
    // The first showing anchors the labels and the paddle to the window's real height.
    expectAnchored();
    EXPECT_EQ(f.Padle.top(), 7755 - 1400);

    std::vector<std::string> frontToBack;
    // The list runs from back to front, so it is walked in reverse. A brick's name gets its index
    // appended, as in Block137; a negative index marks an object outside an array, which keeps its
    // bare name.
    const auto& drawn = f.form.drawnBackToFront();
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        frontToBack.push_back((*it)->name() +
                              ((*it)->index() >= 0 ? std::to_string((*it)->index()) : ""));
    // 138 bricks and four single objects. This must stop the test on failure, since the fixed
    // indexes below would read past the end of a shorter list.
    ASSERT_EQ(frontToBack.size(), 142u);
    EXPECT_EQ(frontToBack[0], "Lives");
    EXPECT_EQ(frontToBack[1], "Block137");
    EXPECT_EQ(frontToBack[138], "Block0");
    EXPECT_EQ((std::vector<std::string>(frontToBack.begin() + 139, frontToBack.end())),
              (std::vector<std::string>{"Label1", "Padle", "Ball"}));
}

TEST_F(Edition1, StartsDownAndLeftAt100ATick) {
    app.timers().advanceBy(1);  // Interval 11 is one quantum
    EXPECT_EQ(f.Ball.left(), 5660);
    EXPECT_EQ(f.Ball.top(), 6100);
    app.timers().advanceBy(1);
    EXPECT_EQ(f.Ball.left(), 5560);
    EXPECT_EQ(f.Ball.top(), 6200);
}

TEST_F(Edition1, MissesCountUpAndPlayGoesOn) {
    // Send the ball straight down past the paddle, far from it.
    f.Ball.setLeft(500);
    for (const char* expected : {"1", "2", "3"}) {
        // Set again each round because the handler moves the ball before testing it. From 7455 the
        // 250 tall ball ends at 7705, short of the outer height 7755; the step of 100 takes its
        // bottom edge to 7805, a miss.
        f.Ball.setTop(f.form.height() - 300);
        f.tmrUp.setEnabled(false);
        f.tmrDown.setEnabled(true);
        core::downHandler(f.field);
        EXPECT_EQ(f.Lives.caption(), expected);
        EXPECT_TRUE(f.tmrUp.isEnabled());
        EXPECT_FALSE(f.tmrDown.isEnabled());
    }
    EXPECT_TRUE(f.form.isVisible());
}

TEST_F(Edition1, HitsChangeNoCounter) {
    for (tk::Shape* b : f.Block) b->setVisible(false);
    tk::Shape& brick = f.Block(60);
    brick.setVisible(true);
    for (tk::Colour expected : {tk::colour::orange, tk::colour::red}) {
        f.Ball.setLeft(brick.left());
        f.Ball.setTop(brick.top() + 500);
        core::brickPass(f.field, core::Direction::Up);
        EXPECT_EQ(brick.fillColor(), expected);
        EXPECT_TRUE(f.tmrDown.isEnabled()) << "a rebound from a standing brick";
        // The brick turned the ball down, so it is headed up again. Otherwise the last pass could
        // not show that a falling red brick leaves the motion alone.
        f.tmrUp.setEnabled(true);
        f.tmrDown.setEnabled(false);
    }
    core::brickPass(f.field, core::Direction::Up);
    EXPECT_FALSE(brick.isVisible());
    EXPECT_TRUE(f.tmrUp.isEnabled()) << "a red brick falls without a rebound";
    EXPECT_EQ(f.Lives.caption(), "0");
}

TEST_F(Edition1, KeypadAtItsBounds) {
    using namespace tk::key;
    struct Case {
        int keyCode;
        float left, expected;
    };
    const float outer = f.form.width();
    // A press moves the paddle half its width, 607.5, and the bound is tested before the move, not
    // after. So keypad 4 does nothing at 0 but takes 100 to -507.5, and keypad 6 does nothing with
    // the right end on the outer width but goes past it from one twip short.
    for (const Case& c : {Case{numpad4, 0, 0}, Case{numpad4, 100, -507.5},
                          Case{numpad4, -507.5, -507.5}, Case{numpad6, outer - 1215, outer - 1215},
                          Case{numpad6, outer - 1216, outer - 1216 + 607.5f}}) {
        f.Padle.setLeft(c.left);
        f.form.keyDown(c.keyCode, 0);
        EXPECT_EQ(f.Padle.left(), c.expected) << c.keyCode << " at " << c.left;
    }
    // After the window is widened, keypad 6 goes further right.
    f.form.frameChanged(tk::WindowState::Normal, 12000, 7350);
    // This is the old outer width, where keypad 6 had no effect before the widening.
    f.Padle.setLeft(outer - 1215);
    f.form.keyDown(numpad6, 0);
    EXPECT_EQ(f.Padle.left(), outer - 1215 + 607.5);
}

TEST_F(Edition1, PointerMovesThePaddleEverywhereButOverTheLabels) {
    // The fraction of the pointer's position is dropped: 1000.5 centres the paddle on 1000, its
    // left at 392.5.
    f.form.pointerMove(0, 0, 1000.5, 800);  // over the wall: bricks are shapes here
    EXPECT_EQ(f.Padle.left(), 1000 - 607.5);
    const float labelTop = f.Label1.top();
    f.form.pointerMove(0, 0, 7500, labelTop + 10);  // over Label1
    f.form.pointerMove(0, 0, 9200, labelTop + 10);  // over Lives
    EXPECT_EQ(f.Padle.left(), 1000 - 607.5);
    // A button pressed on the field holds the pointer until it is let go.
    f.form.pointerPress(tk::leftButton, tk::leftButton, 0, 3000, 5000);
    f.form.pointerMove(tk::leftButton, 0, 7500, labelTop + 10);
    EXPECT_EQ(f.Padle.left(), 7500 - 607.5);
    f.form.pointerRelease(tk::leftButton, 0, 0, 7500, labelTop + 10);
    f.form.pointerMove(0, 0, 9200, labelTop + 10);
    EXPECT_EQ(f.Padle.left(), 7500 - 607.5);
}

TEST_F(Edition1, PaceChangesWithTheButtons) {
    const float y = 5000;
    // The left button takes 5 off the interval on each move, 11 to 6 to 1, and 1 is the floor; the
    // right button adds 5.
    f.form.pointerMove(tk::leftButton, 0, 3000, y);
    expectIntervals(6);
    f.form.pointerMove(tk::leftButton, 0, 3000, y);
    expectIntervals(1);
    f.form.pointerMove(tk::leftButton, 0, 3000, y);
    expectIntervals(1);
    f.form.pointerMove(tk::rightButton, 0, 3000, y);
    expectIntervals(6);
    // With both buttons held the two changes cancel, so the interval stays at 6.
    f.form.pointerMove(tk::leftButton | tk::rightButton, 0, 3000, y);
    expectIntervals(6);
}

TEST_F(Edition1, Edition2sOtherKeysAndShiftDoNothing) {
    using namespace tk::key;
    // No timer is advanced in this test, so only a key or the pointer could change the ball.
    const tk::RectF ball = f.Ball.bounds();
    for (int keyCode : {o, p, r, y, oemPlus, oemComma, oemMinus, oemPeriod})
        f.form.keyDown(keyCode, 0);
    f.form.pointerMove(0, tk::shiftMask, 3000, 5000);
    EXPECT_EQ(f.Ball.bounds(), ball);
    expectIntervals(11);
    EXPECT_EQ(f.Block(0).fillColor(), tk::colour::yellow);
}

TEST_F(Edition1, ResizeAnchorsToTheNewHeight) {
    struct Case {
        tk::WindowState state;
        float width, height;
    };
    for (const Case& c :
         {Case{tk::WindowState::Normal, 12000, 9000}, Case{tk::WindowState::Normal, 4000, 3000},
          Case{tk::WindowState::Maximized, 19080, 14880}}) {
        // At client height 3000 the outer height is 3405 and the paddle goes to 2005, level with
        // the wall, which does not move.
        f.form.frameChanged(c.state, c.width, c.height);
        EXPECT_EQ(f.form.height(), c.height + 405);
        expectAnchored();
    }
    EXPECT_EQ(f.Block(0).left(), 720) << "the wall keeps its place";
    // Minimised, the form keeps reading its last size, so nothing jumps.
    const float padleTop = f.Padle.top();
    // Were the zero size taken up, the outer height would read 405 and the paddle would jump to
    // -995.
    f.form.frameChanged(tk::WindowState::Minimized, 0, 0);
    EXPECT_EQ(f.Padle.top(), padleTop);
    f.form.frameChanged(tk::WindowState::Normal, 9885, 7350);
    expectAnchored();
    EXPECT_EQ(f.Padle.top(), 7755 - 1400);
}

TEST_F(Edition1, AClearedWallLeavesTheBallBouncing) {
    for (tk::Shape* b : f.Block) b->setVisible(false);
    // At 64 quanta a second this is 3840 ticks. The checks after it want exactly one timer of each
    // pair running, so the ball neither stalls nor is driven both ways, and the form still open
    // with no brick left.
    for (int i = 0; i < 64 * 60; ++i) app.timers().advanceBy(1);  // a minute of play
    EXPECT_TRUE(f.tmrLeft.isEnabled() != f.tmrRight.isEnabled());
    EXPECT_TRUE(f.tmrUp.isEnabled() != f.tmrDown.isEnabled());
    EXPECT_TRUE(f.form.isVisible());
}

}  // namespace
