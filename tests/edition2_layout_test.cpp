#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "edition2/Program.h"

namespace {

struct Edition2 : ::testing::Test {
    tk::Application app;
    edition2::Program program{app};
    edition2::Form1& f = program.form1;
};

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
        places.insert({b.left(), b.top()});
    }
    EXPECT_EQ(places.size(), 168u);
    // Hand-picked from the row table: index -> Left, Top.
    struct Case { int index; float left, top; };
    for (const Case& c : {Case{0, 600, 840}, Case{5, 4200, 840}, Case{55, 4920, 840},
                          Case{50, 8520, 840}, Case{6, 960, 1080}, Case{10, 3840, 1080},
                          Case{49, 5280, 1080}, Case{45, 8160, 1080}, Case{28, 8520, 1800},
                          Case{167, 2880, 2040}, Case{162, 6480, 2040}, Case{161, 3240, 2280},
                          Case{83, 600, 3240}, Case{106, 8520, 3240}, Case{112, 6480, 5400},
                          Case{117, 2880, 5400}, Case{139, 2880, 4440}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(f.Alien(c.index).left(), c.left);
        EXPECT_EQ(f.Alien(c.index).top(), c.top);
    }
    for (int i = 0; i < 168; ++i) EXPECT_NE(f.Alien(i).left(), 4560) << "the rows of 10 have a gap";
}

}  // namespace
