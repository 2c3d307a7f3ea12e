// The ball's moves, its rebounds from the edges of the field and from the paddle, and the misses.
// The wall is hidden throughout, so no brick pass turns the ball.

#include "core_fixture.h"

namespace {

using core::Direction;

struct Motion : CoreField {
    void SetUp() override {
        CoreField::SetUp();
        keepOnlyBricks({});
    }
};

// The limits are not alike: left and top take the ball's leading edge against 0, the right takes
// its centre against the outer width 10005, the miss its bottom edge against the outer height
// 8625. Exactly on a limit is not past it. The ball is 210 and the step 50.
TEST_F(Motion, EachEdgeTurnsTheBallOnlyOncePastItsLimit) {
    struct Case {
        const char* what;
        Direction moving;
        const char* before;
        float left, top;  // before the move
        float movedLeft, movedTop;
        const char* after;
        const char* lives;
    };
    const Case cases[] = {
        {"left edge reached", Direction::Left, "left-up", 50, 4000, 0, 4000, "left-up", "5"},
        {"left edge passed", Direction::Left, "left-up", 0, 4000, -50, 4000, "right-up", "5"},
        {"top reached", Direction::Up, "right-up", 5400, 50, 5400, 0, "right-up", "5"},
        {"top passed", Direction::Up, "right-up", 5400, 0, 5400, -50, "right-down", "5"},
        {"centre on the outer width", Direction::Right, "right-down", 9850, 4000, 9900, 4000,
         "right-down", "5"},
        {"centre a twip past it", Direction::Right, "right-down", 9851, 4000, 9901, 4000,
         "left-down", "5"},
        {"bottom edge on the outer height", Direction::Down, "left-down", 2000, 8365, 2000, 8415,
         "left-down", "5"},
        {"bottom edge a twip past it", Direction::Down, "left-down", 2000, 8366, 2000, 8416,
         "left-up", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.Lives.setCaption("5");
        head(c.before);
        placeBall(c.left, c.top);
        runHandler(c.moving);
        EXPECT_EQ(f.Ball.left(), c.movedLeft);
        EXPECT_EQ(f.Ball.top(), c.movedTop);
        EXPECT_EQ(heading(), c.after) << "a rebound turns only the handler's own axis";
        EXPECT_EQ(f.Lives.caption(), c.lives);
    }
}

// The paddle spans 4800 to 6135 with its top at 7440. It catches a ball that straddles its top
// edge with its centre right of the left end and its left edge left of the right end. Each
// position below is the ball's after the down move; each miss of a catch fails one condition alone.
TEST_F(Motion, PaddleCatchesOnlyABallStraddlingItsTopEdge) {
    struct Case {
        const char* what;
        float left, top;
        bool caught;
    };
    const Case cases[] = {
        {"squarely on it", 5400, 7300, true},
        {"bottom edge on its top", 5400, 7230, false},
        {"top edge on its top", 5400, 7440, false},
        {"centre on its left end, half the ball over it", 4695, 7300, false},
        {"centre a twip inside its left end", 4696, 7300, true},
        {"left edge on its right end", 6135, 7300, false},
        {"left edge a twip inside its right end", 6134, 7300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        head("left-down");
        placeBall(c.left, c.top - 50);
        core::downHandler(f.field);
        ASSERT_EQ(f.Ball.top(), c.top);
        EXPECT_EQ(heading(), c.caught ? "left-up" : "left-down");
        EXPECT_EQ(f.Lives.caption(), "5");
    }
}

// With a step as tall as the ball (210) it never straddles the paddle's top 7440: its tops run
// 7230 (bottom edge on the paddle's top), 7440 (top edge on it), 7650, ... and at 8490 its bottom
// edge, 8700, is past 8625: the seventh move is a miss.
TEST_F(Motion, AStepAsTallAsTheBallPassesThePaddleAndMisses) {
    f.Speed = 210;
    head("left-down");
    placeBall(5400, 7020);
    int moves = 0;
    while (f.tmrDown.isEnabled() && moves < 20) {
        core::downHandler(f.field);
        ++moves;
    }
    EXPECT_EQ(moves, 7);
    EXPECT_EQ(f.Ball.top(), 8490);
    EXPECT_EQ(f.Lives.caption(), "4");
}

// Three doublings make the ball 1680, taller than the 1185 between the paddle's top and the bottom
// limit, so one down move can miss, land on the paddle and reach the lowest row. It turns up (three
// times), loses one life and still knocks Alien(116) at 3600 and Alien(115) at 4320; the next tick
// moves it up, not down, so the miss is not counted again.
TEST_F(Motion, ATallBallMeetingMissAndPaddleInOneMoveLosesOneLife) {
    f.Ball.setWidth(1680);
    f.Ball.setHeight(1680);
    f.Alien(115).setVisible(true);
    f.Alien(116).setVisible(true);
    head("left-down");
    placeBall(4000, 6910);
    core::downHandler(f.field);  // top 6960: bottom 8640 past 8625, and across the paddle's top
    EXPECT_EQ(heading(), "left-up");
    EXPECT_EQ(f.Lives.caption(), "4");
    EXPECT_EQ(f.Alien(115).backColor(), tk::colour::orange);
    EXPECT_EQ(f.Alien(116).backColor(), tk::colour::orange);
    EXPECT_EQ(f.Kill.caption(), "2");

    app.timers().advanceBy(1);
    EXPECT_EQ(f.Ball.top(), 6910);
    EXPECT_EQ(f.Ball.left(), 3950);
    EXPECT_EQ(f.Lives.caption(), "4");
}

// A new wave leaves a fraction in Lives; a miss takes one off and keeps the fraction.
TEST_F(Motion, AMissKeepsTheFractionOfLives) {
    f.Lives.setCaption("4.70554751157761");
    head("left-down");
    placeBall(2000, 8500);
    core::downHandler(f.field);
    EXPECT_EQ(f.Lives.caption(), "3.70554751157761");
}

// At Speed 0 the ball stands still, but every run still tests its edge, the miss, the paddle and
// the bricks: a ball standing past a limit turns at once.
TEST_F(Motion, AtSpeedZeroTheBallStandsStillButIsStillTested) {
    f.Speed = 0;
    struct Case {
        Direction moving;
        const char* before;
        float left, top;
        const char* after;
        const char* lives;
    };
    const Case cases[] = {
        {Direction::Left, "left-up", -10, 4000, "right-up", "5"},
        {Direction::Up, "left-up", 4000, -10, "left-down", "5"},
        {Direction::Right, "right-up", 9950, 4000, "left-up", "5"},
        {Direction::Down, "left-down", 5400, 7300, "left-up", "5"},  // on the paddle
        {Direction::Down, "left-down", 2000, 8500, "left-up", "4"},  // a miss
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(directionName(c.moving));
        f.Lives.setCaption("5");
        head(c.before);
        placeBall(c.left, c.top);
        runHandler(c.moving);
        EXPECT_EQ(f.Ball.left(), c.left);
        EXPECT_EQ(f.Ball.top(), c.top);
        EXPECT_EQ(heading(), c.after);
        EXPECT_EQ(f.Lives.caption(), c.lives);
    }

    // Standing 500 under a brick's top, the ball still knocks it.
    tk::PictureBox& brick = f.Alien(67);
    brick.setVisible(true);
    head("left-up");
    placeBall(brick.left(), brick.top() + 500);
    core::upHandler(f.field);
    EXPECT_EQ(brick.backColor(), tk::colour::orange);
    EXPECT_EQ(heading(), "left-down");
}

}  // namespace
