// The first hits of a game, from the real start on the virtual clock, checked against positions
// worked out by hand.

#include <set>

#include <gtest/gtest.h>

#include "edition2/Program.h"

namespace {

// The ball starts at 5400, 7200 (210 across), heading up and left; tmrLeft and tmrUp tick every
// quantum at Interval 1 and move it 50 each, tmrLeft first because it was made first. So after
// tick n, until a rebound: Left 5400 - 50n, Top 7200 - 50n; the left pass of tick n sees
// Top 7200 - 50(n - 1).
//
// The lowest row, Top 5400, holds Alien(117) to Alien(112) at Left 2880, 3600, 4320, ... The up
// test reaches a brick while the ball's Top lies 315 to 735 below the brick's top, so no brick is
// met before Top < 6135: tick 22, Top 6100. The left passes need Top < 6135 too, which they see
// one tick later. At tick 22 the ball's Left is 4300, in the up test's reach (-105 to 735 from
// the brick's Left) of both Alien(116) at 3600 (4300 < 4335) and Alien(115) at 4320 (4300 > 4215):
// both turn orange, 1 point each, and the ball turns down; it still heads left.
//
// Tick 23: tmrLeft moves the ball to 4250, Top still 6100; 4250 is 650 in from Alien(116)'s Left,
// within the left test's 525 to 735, and 6100 is within its -105 to 735 below the brick's top:
// Alien(116) turns red, 10 points, and the ball turns right. tmrDown then moves it to Top 6150,
// where the down test (Top within 210 of a brick's top) meets nothing.
TEST(CoreScenario, TheFirstHitsFromTheStart) {
    tk::Application app;
    edition2::Program program{app};
    edition2::Form1& f = program.form1;
    app.start(f.form);

    auto expectWallYellowBut = [&f](const std::set<int>& changed) {
        for (int i = 0; i < f.Alien.count(); ++i) {
            if (changed.contains(i)) continue;
            EXPECT_TRUE(f.Alien(i).isVisible()) << i;
            EXPECT_EQ(f.Alien(i).backColor(), tk::colour::yellow) << i;
        }
    };

    for (int tick = 1; tick <= 21; ++tick) app.timers().advanceBy(1);  // one quantum at a time
    EXPECT_EQ(f.Ball.left(), 4350);
    EXPECT_EQ(f.Ball.top(), 6150);
    expectWallYellowBut({});
    EXPECT_EQ(f.Kill.caption(), "0");

    app.timers().advanceBy(1);  // tick 22
    EXPECT_EQ(f.Ball.left(), 4300);
    EXPECT_EQ(f.Ball.top(), 6100);
    EXPECT_EQ(f.Alien(116).backColor(), tk::colour::orange);
    EXPECT_EQ(f.Alien(115).backColor(), tk::colour::orange);
    expectWallYellowBut({115, 116});
    EXPECT_EQ(f.Kill.caption(), "2");
    EXPECT_TRUE(f.tmrLeft.isEnabled());
    EXPECT_FALSE(f.tmrRight.isEnabled());
    EXPECT_FALSE(f.tmrUp.isEnabled());
    EXPECT_TRUE(f.tmrDown.isEnabled());

    app.timers().advanceBy(1);  // tick 23
    EXPECT_EQ(f.Ball.left(), 4250);
    EXPECT_EQ(f.Ball.top(), 6150);
    EXPECT_EQ(f.Alien(116).backColor(), tk::colour::red);
    EXPECT_TRUE(f.Alien(116).isVisible());
    EXPECT_EQ(f.Alien(115).backColor(), tk::colour::orange);
    expectWallYellowBut({115, 116});
    EXPECT_EQ(f.Kill.caption(), "12");
    EXPECT_EQ(f.TheDead.caption(), "0");
    EXPECT_EQ(f.Lives.caption(), "5");
    EXPECT_FALSE(f.tmrLeft.isEnabled());
    EXPECT_TRUE(f.tmrRight.isEnabled());
    EXPECT_FALSE(f.tmrUp.isEnabled());
    EXPECT_TRUE(f.tmrDown.isEnabled());
}

}  // namespace
