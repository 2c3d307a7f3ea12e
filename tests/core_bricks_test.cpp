// The brick pass: which bricks the ball meets in each direction, and what a hit does to the
// brick, the ball's motion and the counters.

#include <vector>

#include "core_fixture.h"

namespace {

using core::Direction;

// Where the ball meets a brick, as open ranges of its Left and Top measured from the brick's, with
// the start sizes (ball 210, brick 735 x 255). The up test starts its band twice the ball's height
// above the brick's width below its top, and the sideways tests reach down by the brick's width:
// that wide band is what makes the wall feel sticky.
struct Reach {
    Direction d;
    const char* before;  // heading the ball this way on d's axis
    const char* after;   // and back, once a brick turns it
    float xLow, xHigh, yLow, yHigh;
};
constexpr Reach reaches[] = {
    {Direction::Left, "left-up", "right-up", 525, 735, -105, 735},
    {Direction::Right, "right-up", "left-up", -105, 210, -105, 735},
    {Direction::Up, "left-up", "left-down", -105, 735, 315, 735},
    {Direction::Down, "left-down", "left-up", -105, 735, -210, 210},
};

float middle(float low, float high) {
    return (low + high) / 2;
}

// One brick of the wall, left alone on the field.
struct OneBrick : CoreField {
    tk::PictureBox& brick = f.Alien(67);

    void SetUp() override {
        CoreField::SetUp();
        keepOnlyBricks({67});
    }
    void placeOffBrick(float dx, float dy) { placeBall(brick.left() + dx, brick.top() + dy); }
    void placeInReach(const Reach& r) {
        placeOffBrick(middle(r.xLow, r.xHigh), middle(r.yLow, r.yHigh));
    }
};

// Every bound of every range: on it the ball misses, a twip inside it hits, a twip outside misses.
TEST_F(OneBrick, EachDirectionMeetsTheBrickOnlyStrictlyInsideItsRanges) {
    struct Probe {
        const Reach* reach;
        float dx, dy;
        bool hit;
    };
    std::vector<Probe> probes;
    for (const Reach& r : reaches) {
        const float mx = middle(r.xLow, r.xHigh), my = middle(r.yLow, r.yHigh);
        for (float inward : {-1.0f, 0.0f, 1.0f}) {
            probes.push_back({&r, r.xLow + inward, my, inward > 0});
            probes.push_back({&r, r.xHigh - inward, my, inward > 0});
            probes.push_back({&r, mx, r.yLow + inward, inward > 0});
            probes.push_back({&r, mx, r.yHigh - inward, inward > 0});
        }
    }
    ASSERT_EQ(brick.left(), 4200);
    ASSERT_EQ(brick.top(), 3720);
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message()
                     << directionName(p.reach->d) << " dx " << p.dx << " dy " << p.dy);
        brick.setBackColor(tk::colour::yellow);
        f.Kill.setCaption("0");
        head(p.reach->before);
        placeOffBrick(p.dx, p.dy);
        core::brickPass(f.field, p.reach->d);
        EXPECT_EQ(brick.backColor(), p.hit ? tk::colour::orange : tk::colour::yellow);
        EXPECT_EQ(heading(), p.hit ? p.reach->after : p.reach->before);
        EXPECT_EQ(f.Kill.caption(), p.hit ? "1" : "0");
    }
}

// One hit moves a brick one stage. The counters start away from 0, so an add cannot pass for a set.
TEST_F(OneBrick, AHitMovesTheBrickOneStageAndScoresIt) {
    struct Stage {
        tk::Colour from;
        bool visible;
        tk::Colour to;
        bool rebounds;
        const char* kill;
        const char* theDead;
    };
    const Stage stages[] = {
        {tk::colour::yellow, true, tk::colour::orange, true, "8", "3"},
        {tk::colour::orange, true, tk::colour::red, true, "17", "3"},  // red now, not gone yet
        {tk::colour::red, false, tk::colour::red, false, "107", "4"},  // gone, and no rebound
    };
    for (const Reach& r : reaches)
        for (const Stage& s : stages) {
            SCOPED_TRACE(testing::Message() << directionName(r.d) << " from " << s.from);
            brick.setVisible(true);
            brick.setBackColor(s.from);
            f.Kill.setCaption("7");
            f.TheDead.setCaption("3");
            head(r.before);
            placeInReach(r);
            core::brickPass(f.field, r.d);
            EXPECT_EQ(brick.isVisible(), s.visible);
            EXPECT_EQ(brick.backColor(), s.to);
            EXPECT_EQ(heading(), s.rebounds ? r.after : r.before);
            EXPECT_EQ(f.Kill.caption(), s.kill);
            EXPECT_EQ(f.TheDead.caption(), s.theDead);
        }
}

TEST_F(OneBrick, ABrickHitThroughAllStagesYields111AndThenIsSkipped) {
    head("left-up");
    placeInReach(reaches[2]);
    for (int pass = 0; pass < 4; ++pass) core::brickPass(f.field, Direction::Up);
    EXPECT_FALSE(brick.isVisible());
    EXPECT_EQ(f.Kill.caption(), "111");
    EXPECT_EQ(f.TheDead.caption(), "1");
}

// A gone brick takes no part, whatever colour the wall keys left it and wherever the ball is.
TEST_F(OneBrick, AHiddenBrickIsSkippedWhateverItsColour) {
    brick.setVisible(false);
    for (const Reach& r : reaches)
        for (tk::Colour c : {tk::colour::yellow, tk::colour::orange, tk::colour::red}) {
            SCOPED_TRACE(testing::Message() << directionName(r.d) << " colour " << c);
            brick.setBackColor(c);
            head(r.before);
            placeInReach(r);
            core::brickPass(f.field, r.d);
            EXPECT_FALSE(brick.isVisible());
            EXPECT_EQ(brick.backColor(), c);
            EXPECT_EQ(heading(), r.before);
            EXPECT_EQ(f.Kill.caption(), "0");
            EXPECT_EQ(f.TheDead.caption(), "0");
        }
}

// Moving up and left, a ball 600 in from the brick's left and 500 under its top is in reach of
// both the left and the up test, so the two handlers of one tick each take a stage off the
// brick, in whichever order they run, and each turns its own axis.
TEST_F(OneBrick, TheTwoHandlersOfOneTickEachTakeAStage) {
    struct Order {
        const char* what;
        Direction first, second;
    };
    const Order orders[] = {
        {"left first", Direction::Left, Direction::Up},
        {"up first", Direction::Up, Direction::Left},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.what);
        brick.setBackColor(tk::colour::yellow);
        f.Kill.setCaption("0");
        head("left-up");
        placeOffBrick(650, 550);  // before both moves of 50
        runHandler(o.first);
        runHandler(o.second);
        EXPECT_EQ(brick.backColor(), tk::colour::red);
        EXPECT_TRUE(brick.isVisible());
        EXPECT_EQ(f.Kill.caption(), "11");
        EXPECT_EQ(heading(), "right-down");
    }
}

// On the whole wall, a ball at 1300, 1500 moving up is in reach of three bricks of the top two
// rows: Alien(0) at 600, 840 and Alien(1) at 1320, 840 of row 1, Alien(6) at 960, 1080 of row 2.
// Each moves one stage and the others are left alone.
TEST_F(CoreField, APassHitsEveryBrickInReach) {
    f.Alien(1).setBackColor(tk::colour::orange);
    f.Alien(6).setBackColor(tk::colour::red);
    head("left-up");
    placeBall(1300, 1500);
    core::brickPass(f.field, Direction::Up);

    EXPECT_EQ(f.Alien(0).backColor(), tk::colour::orange);
    EXPECT_EQ(f.Alien(1).backColor(), tk::colour::red);
    EXPECT_TRUE(f.Alien(1).isVisible());
    EXPECT_FALSE(f.Alien(6).isVisible());
    for (int i = 0; i < f.Alien.count(); ++i) {
        if (i == 0 || i == 1 || i == 6) continue;
        EXPECT_TRUE(f.Alien(i).isVisible()) << i;
        EXPECT_EQ(f.Alien(i).backColor(), tk::colour::yellow) << i;
    }
    EXPECT_EQ(heading(), "left-down");
    EXPECT_EQ(f.Kill.caption(), "111");  // 1 + 10 + 100
    EXPECT_EQ(f.TheDead.caption(), "1");
}

}  // namespace
