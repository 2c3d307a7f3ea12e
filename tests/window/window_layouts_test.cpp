// Edition 2's keys under the layouts players bring, pressed as physical keys (by keycode) through
// XTest after setxkbmap has changed the layout under the running program, and seen from outside:
// the wall's colour, the ball's size, the ball standing still or moving.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "Driver.h"

namespace {

using namespace xdriver;

// The physical keys, by their XKB keycodes (evdev + 8, as Xvfb numbers them).
enum Keycode : unsigned {
    AE06 = 15,
    AE10 = 19,
    AE12 = 21,
    AD04 = 27,
    AD05 = 28,
    AD06 = 29,
    AD09 = 32,
    AD10 = 33,
    AD12 = 35,
    AD02 = 25,
    AD03 = 26,
    AC02 = 39,
    LFSH = 50,
    RTSH = 62,
    CAPS = 66,
    AB01 = 52,
    AB07 = 58,
    AB08 = 59,
    AB09 = 60,
    AB10 = 61,
    KPEQ = 125,
};

struct Press {
    unsigned keycode;
    bool shift = false;
};

const QRgb yellow = qRgb(255, 255, 0), orange = qRgb(255, 128, 0), red = qRgb(255, 0, 0);
constexpr int ballPixels = px(210);  // the ball's width at the start

bool wallIs(const QImage& client, QRgb colour) {
    // The two corner bricks of the top row: Alien(0) at 600, 840 and Alien(50) at 8520, 840.
    for (QPoint brick :
         {QPoint(px(600 + 367), px(840 + 127)), QPoint(px(8520 + 367), px(840 + 127))})
        if ((client.pixel(brick) & 0xffffff) != (colour & 0xffffff)) return false;
    return true;
}

struct Layouts : ::testing::Test {
    XSession session{{.windowManager = WindowManager::Openbox}};
    Game game{session, Edition::Two};

    void press(Press p, int times = 1) {
        game.focus();
        std::optional<XInput::Held> shift;
        if (p.shift) shift.emplace(game.input(), LFSH);
        for (int i = 0; i < times; ++i) game.input().tapKeycode(p.keycode);
    }

    std::optional<int> ballWidth() const {
        const auto seen = findBall(game.grab());
        return seen ? std::optional<int>(seen->width) : std::nullopt;
    }

    // Waits for the ball to show at `width` pixels: the keys pressed before have all been taken.
    // Its widest grey run is a pixel short of the disc on each side, where the outline is.
    ::testing::AssertionResult ballBecomes(int width) const {
        std::optional<int> seen;
        if (waitUntil([&] {
                seen = ballWidth();
                return seen && std::abs(*seen - (width - 2)) <= 1;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "ball " << (seen ? std::to_string(*seen) + " px wide" : "not seen") << ", not "
               << width;
    }

    bool wallBecomes(QRgb colour) const {
        return wallIs(game.waitForScreen([&](const QImage& c) { return wallIs(c, colour); }),
                      colour);
    }

    // Standing still can only be seen over time: two looks some thirty ticks apart.
    bool ballStandsStill() const {
        const auto before = game.ball();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return before && game.ball() == before;
    }

    bool ballMoves() const {
        const auto before = game.ball();
        return waitUntil([&] { return game.ball() != before; }, std::chrono::seconds(3));
    }
};

// What one layout puts where, for the keys the game knows and for keys a character mapping would
// mistake for them.
struct LayoutCase {
    const char* layout;
    const char* variant;
    Press p, o, r, y;
    Press comma, fullStop;
    std::optional<Press> notY = {};      // writes a Y on a US keyboard, not here
    std::optional<Press> notSizes = {};  // writes , or . but is neither key
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.layout << (*c.variant ? "(" : "") << c.variant << (*c.variant ? ")" : "");
}

struct KeysUnderALayout : Layouts, ::testing::WithParamInterface<LayoutCase> {};

TEST_P(KeysUnderALayout, ColourPauseAndBallSizeKeysAreTheLayoutsOwn) {
    const LayoutCase& c = GetParam();
    game.input().setLayout(c.layout, c.variant);

    press(c.p);
    game.placeBall(330, 430);  // on the bare field, clear of the wall
    ASSERT_TRUE(game.waitForBall({330 + px(105), 430 + px(105)}));
    EXPECT_TRUE(ballStandsStill()) << "P did not pause";

    press(c.o);
    EXPECT_TRUE(wallBecomes(orange)) << "O";
    press(c.r);
    EXPECT_TRUE(wallBecomes(red)) << "R";
    if (c.notY) {
        press(*c.notY);
        press(c.fullStop);  // seen when taken, so the key before it has been taken too
        ASSERT_TRUE(ballBecomes(2 * ballPixels));
        EXPECT_TRUE(wallIs(game.grab(), red)) << "the US Y key recoloured the wall";
        press(c.comma);
        ASSERT_TRUE(ballBecomes(ballPixels));
    }
    press({CAPS});  // Caps Lock on, for Y and the size keys
    press(c.y);
    EXPECT_TRUE(wallBecomes(yellow)) << "Y";

    press(c.fullStop);
    EXPECT_TRUE(ballBecomes(2 * ballPixels)) << "full stop";
    press(c.comma);
    EXPECT_TRUE(ballBecomes(ballPixels)) << "comma";
    press({CAPS});
    if (c.notSizes) {
        const auto before = ballWidth();
        press(*c.notSizes, 2);
        press(c.r);
        ASSERT_TRUE(wallBecomes(red));
        EXPECT_EQ(ballWidth(), before) << "a key writing , or . changed the ball";
    }
    game.shot(c.layout);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeysUnderALayout,
    ::testing::Values(
        LayoutCase{"us", "", {AD10}, {AD09, true}, {AD04}, {AD06}, {AB08}, {AB09, true}},
        // German: Z and Y change places; Shift+, is ; and Shift+. is :.
        LayoutCase{
            "de", "", {AD10}, {AD09}, {AD04, true}, {AB01}, {AB08, true}, {AB09, true}, {{AD06}}},
        // French AZERTY: , ? is the comma key, ; . the full-stop key.
        LayoutCase{"fr", "", {AD10}, {AD09}, {AD04}, {AD06}, {AB07, true}, {AB08}},
        // Russian: no Latin letters, so the letters keep their US keys; . , sits where US has /.
        LayoutCase{"ru",
                   "",
                   {AD10, true},
                   {AD09},
                   {AD04},
                   {AD06},
                   {AB08},
                   {AB09},
                   std::nullopt,
                   {{AB10, true}}},
        // Dvorak moves letters and punctuation alike.
        LayoutCase{"us", "dvorak", {AD04}, {AC02}, {AD09}, {AD05}, {AD02}, {AD03, true}, {{AD06}}}),
    [](const auto& info) {
        return std::string(info.param.layout) + (*info.param.variant ? "_" : "") +
               info.param.variant;
    });

TEST_F(Layouts, StepKeysFollowTheLayoutAndTheKeypadEqualsIsNotOne) {
    // The step changes while the game is paused, the ball on the bare field; then the ball plays.
    auto resumeAt = [&](QPoint at) {
        game.placeBall(at.x(), at.y());
        press({AD10});  // P, on every layout here
    };
    // German: - _ lowers the step; from 50 to 0 the ball stands still though it is not paused.
    game.input().setLayout("de");
    press({AD10});
    press({AB10}, 25);
    press({AB10, true}, 25);
    resumeAt({330, 430});
    press({AB09});  // full stop, as a marker: the keys before it have been taken
    ASSERT_TRUE(ballBecomes(2 * ballPixels));
    EXPECT_TRUE(ballStandsStill()) << "Speed 0 expected after 50 presses of - _";
    // The 0 key's = and the keypad's = raise nothing.
    press({AE10, true}, 3);
    press({KPEQ}, 3);
    press({AB08});
    ASSERT_TRUE(ballBecomes(ballPixels));
    EXPECT_TRUE(ballStandsStill()) << "Shift+0 (=) or keypad = raised the step";
    // + * raises it, with Shift too (*).
    press({AD12, true}, 20);
    EXPECT_TRUE(ballMoves());

    // French: - is on the 6 key, which stays the 6 key.
    game.input().setLayout("fr");
    press({AD10});
    press({AE06}, 50);
    resumeAt({330, 430});
    press({AB08});  // ; . is the full-stop key
    ASSERT_TRUE(ballBecomes(2 * ballPixels));
    EXPECT_TRUE(ballMoves()) << "the French 6 key lowered the step";
}

TEST_F(Layouts, ALayoutSwitchedWhilePlayingCountsFromTheNextKey) {
    game.input().setLayout("us");
    press({AD10});  // paused: nothing hits the wall meanwhile
    game.placeBall(330, 430);
    // The key right of M: the comma key on US keys, the full-stop key on French ones.
    press({AB08});
    EXPECT_TRUE(ballBecomes(ballPixels / 2));
    game.input().setLayout("fr");
    press({AB08});
    EXPECT_TRUE(ballBecomes(ballPixels));
    game.input().setLayout("us");
    press({AB08});
    EXPECT_TRUE(ballBecomes(ballPixels / 2));
    // And a letter: the key right of T is Y on US keys, Z on German ones.
    press({AD09});
    ASSERT_TRUE(wallBecomes(orange));
    game.input().setLayout("de");
    press({AD06});
    press({AB09});
    ASSERT_TRUE(ballBecomes(ballPixels));
    EXPECT_TRUE(wallIs(game.grab(), orange)) << "German Z recoloured the wall";
    game.input().setLayout("us");
    press({AD06});
    EXPECT_TRUE(wallBecomes(yellow));
}

TEST_F(Layouts, OfTwoLayoutsTheOneInUseCounts) {
    // German and US on one keyboard, both Shift keys together switching between them.
    auto setxkbmap = session.start({"setxkbmap", "-display", session.displayName(), "-layout",
                                    "de,us", "-option", "grp:shifts_toggle"},
                                   {}, "setxkbmap");
    ASSERT_EQ(setxkbmap.waitExit(std::chrono::seconds(10)), 0) << setxkbmap.output();
    auto switchLayout = [&] {
        XInput::Held left(game.input(), LFSH);
        game.input().tapKeycode(RTSH);
    };
    press({AD10});
    game.placeBall(330, 430);
    press({AD09});
    ASSERT_TRUE(wallBecomes(orange));
    // German: the key right of T is Z.
    press({AD06});
    press({AB09});
    ASSERT_TRUE(ballBecomes(2 * ballPixels));
    EXPECT_TRUE(wallIs(game.grab(), orange)) << "German Z recoloured the wall";
    // US: the same key is Y.
    switchLayout();
    press({AD06});
    EXPECT_TRUE(wallBecomes(yellow)) << "US Y";
    // German again: Y is left of X.
    switchLayout();
    press({AD04});
    ASSERT_TRUE(wallBecomes(red));
    press({AB01});
    EXPECT_TRUE(wallBecomes(yellow)) << "German Y";
}

}  // namespace
