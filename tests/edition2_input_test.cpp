/*
 * Sends keys and pointer moves to a started Form1 and checks what they do to the paddle, the ball,
 * the wall colour, Speed and the timer intervals. The tables run on one form, so a case that
 * depends on a starting value sets it first, and whatever else earlier cases changed stays in
 * place. Ticks run only where a test advances the timers, so elsewhere a ball that moves was moved
 * by the input itself. Positions and sizes are compared exactly, which works because whole twips
 * and their repeated halves are exact in a float.
 */
#include <cmath>

#include "edition2_fixture.h"

namespace {

using namespace tk::key;

// A step is 667.5, half of the width of 1335. The bound is tested before the step and the result
// is not clamped: at 100 the paddle is still right of 0, so it goes to -567.5, and with its right
// end one twip short of 10005 it still moves on from 8669 to 9336.5.
TEST_F(Edition2, KeypadStepsThePaddleByHalfItsWidthUpToItsBounds) {
    struct Case {
        int keyCode;
        float left;
        float expected;
    };
    for (const Case& c : {
             Case{numpad4, 0, 0},         // at the left edge: nothing
             Case{numpad4, 100, -567.5},  // the last step carries it partly out
             Case{numpad4, 4800, 4132.5},
             Case{numpad6, 10005 - 1335, 10005 - 1335},  // right end exactly on the outer width
             Case{numpad6, 10005 - 1335 - 1, 10005 - 1335 - 1 + 667.5},
             Case{left, 4800, 4800},  // the keypad with Num Lock off
             Case{right, 4800, 4800},
             Case{numpadAdd, 4800, 4800},
             Case{numpadSubtract, 4800, 4800},
         }) {
        SCOPED_TRACE(testing::Message() << "key " << c.keyCode << " at " << c.left);
        f.Padle.setLeft(c.left);
        press(c.keyCode);
        EXPECT_EQ(f.Padle.left(), c.expected);
    }
}

TEST_F(Edition2, ColourKeysRecolourTheWholeWallWhateverTheModifiers) {
    f.Alien(7).setVisible(false);
    struct Case {
        int keyCode, shift;
        tk::Colour colour;
    };
    // The second O comes after yellow, so it has to recolour the wall again rather than find it
    // orange already.
    for (const Case& c :
         {Case{o, 0, tk::colour::orange}, Case{r, tk::ctrlMask, tk::colour::red},
          Case{y, tk::shiftMask, tk::colour::yellow}, Case{o, tk::shiftMask, tk::colour::orange}}) {
        press(c.keyCode, c.shift);
        for (int i = 0; i < 168; ++i) ASSERT_EQ(f.Alien(i).backColor(), c.colour) << i;
    }
    EXPECT_FALSE(f.Alien(7).isVisible()) << "a hidden brick takes the colour but stays hidden";
    // Red is also the colour a hit leaves on a brick, so the R key must not count as hits.
    EXPECT_EQ(f.Kill.caption(), "0");
    EXPECT_EQ(f.TheDead.caption(), "0");
}

// P turns 1 into 0 and the other intervals tried into 1. The left button takes off 5 only if the
// result is not negative, so 5 becomes 0 but 1 stays. The right button adds 5 only if the result
// fits: 65530 becomes 65535, while 65531 would need 65536 and stays. Both buttons together count
// as neither.
TEST_F(Edition2, IntervalTransitions) {
    enum Input { P, Left, Right, Both };
    struct Case {
        Input input;
        int from, to;
    };
    for (const Case& c :
         {Case{P, 1, 0}, Case{P, 0, 1}, Case{P, 11, 1}, Case{P, 5, 1}, Case{Left, 6, 1},
          Case{Left, 5, 0}, Case{Left, 11, 6}, Case{Left, 1, 1}, Case{Left, 0, 0},
          Case{Right, 0, 5}, Case{Right, 1, 6}, Case{Right, 11, 16}, Case{Both, 11, 11},
          Case{Both, 0, 0}, Case{Right, 65531, 65531},  // the timers take nothing above 65535
          Case{Right, 65530, 65535}}) {
        SCOPED_TRACE(testing::Message() << c.input << " from " << c.from);
        setIntervals(c.from);
        switch (c.input) {
            case P:
                press(p);
                break;
            case Left:
                moveOverField(tk::leftButton);
                break;
            case Right:
                moveOverField(tk::rightButton);
                break;
            case Both:
                moveOverField(tk::leftButton | tk::rightButton);
                break;
        }
        expectIntervals(c.to);
    }
}

TEST_F(Edition2, PauseKeepsTheDirectionForWhenPlayResumes) {
    press(p);
    expectIntervals(0);
    const tk::RectF at = f.Ball.bounds();
    app.timers().advanceBy(64);
    EXPECT_EQ(f.Ball.bounds(), at);
    EXPECT_TRUE(f.tmrLeft.isEnabled() && f.tmrUp.isEnabled());
    moveOverField(tk::rightButton);  // a slow-down from the pause starts the ball again
    // The right button took the interval from 0 to 5, short enough for a tick within this one
    // step, and that tick moves the ball by the Speed of 50.
    app.timers().advanceBy(1);
    EXPECT_EQ(f.Ball.left(), at.left - 50);
}

// Minus stops at 0, while plus goes past 32767, the largest signed 16-bit value. Shift is held in
// each case and must not stop the keys from working.
TEST_F(Edition2, SpeedKeys) {
    struct Case {
        int keyCode;
        std::int64_t from, to;
    };
    for (const Case& c :
         {Case{oemMinus, 0, 0}, Case{oemMinus, 1, 0}, Case{oemPlus, 0, 1},
          Case{oemPlus, 32767, 32768}, Case{oemPlus, 50, 51}, Case{oemMinus, 50, 49}}) {
        f.Speed = c.from;
        press(c.keyCode, tk::shiftMask);
        EXPECT_EQ(f.Speed, c.to) << c.keyCode << " from " << c.from;
    }
}

TEST_F(Edition2, BallSizeKeys) {
    struct Case {
        int keyCode;
        float from, to;
    };
    for (const Case& c :
         {Case{oemComma, 10, 10}, Case{oemComma, 10.5, 5.25}, Case{oemComma, 210, 105},
          Case{oemPeriod, 210, 420}, Case{oemPeriod, 8388608, 16777216},
          Case{oemPeriod, 16777216, 16777216}}) {  // whole twips stay exact up to here
        f.Ball.setWidth(c.from);
        f.Ball.setHeight(c.from);
        press(c.keyCode);
        EXPECT_EQ(f.Ball.width(), c.to) << c.keyCode << " from " << c.from;
        EXPECT_EQ(f.Ball.height(), c.to);
    }
    f.Ball.setWidth(210);
    f.Ball.setHeight(210);
    // The sizes run 105, 52.5, 26.25, 13.125, 6.5625; the last two presses find the ball no larger
    // than 10 and change nothing.
    for (int i = 0; i < 7; ++i) press(oemComma);
    EXPECT_EQ(f.Ball.width(), 6.5625f) << "five halvings, then it stops";
    EXPECT_EQ(f.Ball.height(), 6.5625f);
    EXPECT_EQ(f.Ball.left(), 5400) << "the ball keeps its corner";
}

// The pointer's fraction is dropped before use, so 4000.75 counts as 4000, and the paddle is
// centred there by taking off half its width.
TEST_F(Edition2, PointerMovesThePaddleAndShiftPlacesTheBall) {
    moveOverField(0, 0, 4000.75f, 6500.5f);
    EXPECT_EQ(f.Padle.left(), 4000 - 667.5f);
    EXPECT_EQ(f.Ball.left(), 5400) << "without Shift the ball stays";

    moveOverField(0, tk::shiftMask, 3000.9f, 6000.2f);
    EXPECT_EQ(f.Ball.left(), 3000);
    EXPECT_EQ(f.Ball.top(), 6000);
    EXPECT_TRUE(f.tmrLeft.isEnabled() && f.tmrUp.isEnabled()) << "the direction is kept";

    moveOverField(0, tk::shiftMask | tk::ctrlMask, 2000, 6000);
    EXPECT_EQ(f.Ball.left(), 3000) << "Shift and Ctrl together do not place the ball";
    EXPECT_EQ(f.Padle.left(), 2000 - 667.5f);
}

// These moves call pointerMove directly, because moveOverField asserts that no control lies under
// the point. Alien(0) spans 600 to 1335 across and 840 to 1095 down, so the point 620, 850 is
// inside it.
TEST_F(Edition2, TheWallAndTheLabelsTakeThePointer) {
    const float padle = f.Padle.left();
    f.form.pointerMove(0, 0, 620, 850);    // over Alien(0)
    f.form.pointerMove(0, 0, 9200, 7900);  // over Lives
    EXPECT_EQ(f.Padle.left(), padle);
    f.Alien(0).setVisible(false);
    f.form.pointerMove(0, 0, 620, 850);  // a hidden brick does not block
    EXPECT_EQ(f.Padle.left(), 620 - 667.5f);
    f.form.pointerMove(0, 0, 5450, 7250);  // nor does the ball
    EXPECT_EQ(f.Padle.left(), 5450 - 667.5f);
}

TEST_F(Edition2, OtherKeysDoNothing) {
    const tk::RectF ball = f.Ball.bounds(), padle = f.Padle.bounds();
    for (int keyCode : {left, right, up, down, numpadAdd, numpadSubtract, enter, space, escape,
                        letterA, digit0 + 5, numpad0 + 5, f1})
        press(keyCode);
    EXPECT_EQ(f.Ball.bounds(), ball);
    EXPECT_EQ(f.Padle.bounds(), padle);
    EXPECT_EQ(f.Speed, 50);
    expectIntervals(1);
    EXPECT_EQ(f.Alien(0).backColor(), tk::colour::yellow);
}

}  // namespace
