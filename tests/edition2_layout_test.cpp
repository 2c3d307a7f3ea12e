/*
 * Checks what the player finds at the start: the places of the bricks, the texts, sizes and
 * stacking of the controls, and the window's fixed outer size. Most tests read the form the
 * fixture has already started and change nothing. The load test builds a second program of its
 * own, since it needs to look at Form1 before the start, and the resize test wraps the form's own
 * handler to count its calls.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "edition2_fixture.h"

namespace {

TEST_F(Edition2, WallHas168YellowBricksInRowsAndTheGap) {
    ASSERT_EQ(f.Alien.count(), 168);
    std::set<std::pair<float, float>> places;
    for (int i = 0; i < 168; ++i) {
        const auto& b = f.Alien(i);
        EXPECT_EQ(b.index(), i);
        EXPECT_EQ(b.backColor(), tk::colour::yellow);
        EXPECT_TRUE(b.isVisible());
        EXPECT_EQ(b.width(), 735);
        EXPECT_EQ(b.height(), 255);
        EXPECT_NE(b.left(), 4560) << "the rows of ten have a gap in the middle";
        places.insert({b.left(), b.top()});
    }
    // A set drops duplicates, so 168 entries mean that no two bricks share a corner.
    EXPECT_EQ(places.size(), 168u);
    // Hand-picked from the row table: index -> Left, Top.
    struct Case {
        int index;
        float left, top;
    };
    // Indices do not simply follow the screen. In the top row 0 to 5 run rightwards in steps of
    // 720, so 5 is at 600 + 5 * 720 = 4200, while 55 down to 50 carry on from 4920 to 8520. In the
    // next row 10 is at 3840 and 49 at 5280, which leaves out 4560.
    for (const Case& c :
         {Case{0, 600, 840}, Case{5, 4200, 840}, Case{55, 4920, 840}, Case{50, 8520, 840},
          Case{6, 960, 1080}, Case{10, 3840, 1080}, Case{49, 5280, 1080}, Case{45, 8160, 1080},
          Case{28, 8520, 1800}, Case{167, 2880, 2040}, Case{162, 6480, 2040}, Case{161, 3240, 2280},
          Case{157, 6120, 2280}, Case{83, 600, 3240}, Case{106, 8520, 3240}, Case{112, 6480, 5400},
          Case{117, 2880, 5400}, Case{139, 2880, 4440}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(f.Alien(c.index).left(), c.left);
        EXPECT_EQ(f.Alien(c.index).top(), c.top);
    }
}

// Speed is 50 only because the form has been loaded. The ball's lower edge, 7200 + 210 = 7410, is
// 30 above the paddle's top, and the two enabled timers send it up and to the left.
TEST_F(Edition2, StartsAsLaidOut) {
    EXPECT_EQ(f.form.caption(), "Zorvik's Crazy Tegulon");
    EXPECT_FALSE(f.form.frame().maximizeButton);
    EXPECT_TRUE(f.form.keyPreview());
    EXPECT_EQ(f.form.width(), 10005);
    EXPECT_EQ(f.form.height(), 8625);
    EXPECT_EQ(f.form.clientWidth(), 9885);
    EXPECT_EQ(f.form.clientHeight(), 8220);
    EXPECT_EQ(f.Speed, 50);
    EXPECT_EQ(f.Ball.bounds(), (tk::RectF{5400, 7200, 210, 210}));
    EXPECT_EQ(f.Ball.fillColor(), tk::colour::grey);
    EXPECT_FALSE(f.Ball.hasBorder());
    EXPECT_EQ(f.Padle.bounds(), (tk::RectF{4800, 7440, 1335, 255}));
    EXPECT_EQ(f.Padle.fillColor(), tk::colour::black);
    EXPECT_TRUE(f.Padle.hasBorder());
    EXPECT_EQ(f.Kill.caption(), "0");
    EXPECT_EQ(f.wave.caption(), "1");
    EXPECT_EQ(f.TheDead.caption(), "0");
    EXPECT_EQ(f.Lives.caption(), "5");
    EXPECT_TRUE(f.tmrLeft.isEnabled());
    EXPECT_TRUE(f.tmrUp.isEnabled());
    EXPECT_FALSE(f.tmrRight.isEnabled());
    EXPECT_FALSE(f.tmrDown.isEnabled());
    expectIntervals(1);
    EXPECT_FALSE(f2.form.isLoaded());
}

TEST_F(Edition2, LabelsAndShapesStackFrontToBack) {
    std::vector<std::string> backToFront;
    // The bricks are not part of this list, which holds just the shapes and labels.
    for (const tk::Control* c : f.form.drawnBackToFront()) backToFront.push_back(c->name());
    EXPECT_EQ(backToFront, (std::vector<std::string>{"Ball", "Padle", "Lives", "Label1", "TheDead",
                                                     "wave", "Label2", "Kill", "Label3"}));
    EXPECT_EQ(f.Kill.font(), (tk::Font{"MS Sans Serif", 18}));
    EXPECT_EQ(f.TheDead.font(), tk::Font{});
    // Kill covers the right of "Score"'s box, so a long score stays readable.
    EXPECT_EQ(f.form.pointerTarget(2000, 7900), &f.Kill);
}

TEST_F(Edition2, LoadRunsBeforeTheFirstTick) {
    tk::Application fresh;
    edition2::Program p{fresh};
    EXPECT_EQ(p.form1.Speed, 0);
    fresh.start(p.form1.form);
    fresh.timers().advanceBy(1);
    // The first moves already use the step of 50.
    EXPECT_EQ(p.form1.Ball.left(), 5350);
    EXPECT_EQ(p.form1.Ball.top(), 7150);
}

// The player can drag the frame, but the window springs back at once.
TEST_F(Edition2, ResizeHoldsTheOuterSize) {
    // The form's own handler is copied before it is replaced, so the wrapper can count each call
    // and still restore the size.
    int resizes = 0;
    auto pin = f.form.onResize;
    f.form.onResize = [&] {
        ++resizes;
        pin();
    };
    // The last case has the width right for the inside, 9885, but not for the frame, so it too
    // must go back to 10005.
    for (auto [w, h] : {std::pair{12000.f, 9000.f}, {3000.f, 2000.f}, {9885.f, 9000.f}}) {
        resizes = 0;
        f.form.frameChanged(tk::WindowState::Normal, w, h);
        EXPECT_EQ(f.form.width(), 10005);
        EXPECT_EQ(f.form.height(), 8625);
        EXPECT_LE(resizes, 3) << "the nesting ends once the size is back";
    }
    // A minimized window must be left alone; the size is held again once it returns to normal.
    f.form.frameChanged(tk::WindowState::Minimized, 0, 0);
    EXPECT_EQ(f.form.windowState(), tk::WindowState::Minimized);
    f.form.frameChanged(tk::WindowState::Normal, 5000, 5000);
    EXPECT_EQ(f.form.width(), 10005);
    EXPECT_EQ(f.form.height(), 8625);
}

}  // namespace
