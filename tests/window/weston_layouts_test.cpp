// Edition 2's keys on Wayland, natively: weston's X11 backend on a private Xvfb, which takes the
// X server's layout as its own, so setxkbmap changes what the compositor tells its clients.
// Physical keys go in through XTest and the outcome is read off the screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Driver.h"

#include <X11/Xlib.h>  // after Qt, whose names it would take

namespace {

using namespace xdriver;

// XKB keycodes (evdev + 8).
constexpr unsigned AD04 = 27, AD06 = 29, AD09 = 32, AB08 = 59, AB09 = 60, LFSH = 50;

constexpr QRgb yellow = qRgb(255, 255, 0), orange = qRgb(255, 128, 0), red = qRgb(255, 0, 0);

class KeysOnWeston : public ::testing::Test {
protected:
    void SetUp() override {
        // No animations: a window is where it will stay from its first frame.
        weston.emplace(session, "keys", WestonOptions{.still = true});
        ASSERT_TRUE(weston->ready());
        // The keys go to the compositor's window, which has the X focus before the game starts:
        // weston's X11 output takes the keyboard from its windows as the X focus leaves and gives
        // it back as it returns, and once in a few dozen runs on a loaded machine the giving back
        // was lost when the focus came after the game's window (its caption stayed grey and no key
        // came). Focused first, the window weston gives the keyboard as it maps it keeps it.
        ASSERT_TRUE(weston->focus());
        game.emplace(
            session.start({program(Edition::Two).path}, weston->clientEnvironment(), "game"));
        // The field where it stays: the same place in two looks.
        corner = waitForStill([&] { return field(); }, 20s, 200ms);
        ASSERT_TRUE(corner) << game->output();
        // The compositor hands the keys to the game once it has given it the keyboard, which the
        // first keys may miss: O until the wall is orange.
        ASSERT_TRUE(waitUntil(
            [&] {
                input.tapKeycode(AD09);
                return wallIs(orange);
            },
            10s, 200ms))
            << "the keyboard never reached the game: " << focusAndField(Windows{session.display()})
            << "\n"
            << weston->process().output();
    }

    // What a failed wait saw: who has the X focus, and where the field is now.
    std::string focusAndField(const Windows& windows) const {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(session.display(), &focus, &revert);
        const auto now = field();
        std::string seen = "X focus on " + std::to_string(focus) + " (" + windows.title(focus) +
                           "), field found at (" + std::to_string(corner->x()) + ", " +
                           std::to_string(corner->y()) + "), now ";
        if (!now) return seen + "no yellow brick in sight";
        return seen + "(" + std::to_string(now->x()) + ", " + std::to_string(now->y()) + ")";
    }

    // The client area's corner on the screen: Alien(0)'s yellow, one pixel inside its box.
    std::optional<QPoint> field() const {
        const QImage screen = grabScreen(session.display());
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if ((screen.pixel(x, y) & 0xffffff) == (yellow & 0xffffff))
                    return QPoint(x, y) - QPoint(px(600) + 1, px(840) + 1);
        return std::nullopt;
    }

    QImage client() const { return grabScreen(session.display(), QRect(*corner, QSize(659, 548))); }

    // The two corner bricks of the top row, Alien(0) and Alien(50): the ball, playing on, may
    // recolour one, never both at once.
    bool wallIs(QRgb colour) const {
        const QImage c = client();
        for (QPoint brick :
             {QPoint(px(600 + 367), px(840 + 127)), QPoint(px(8520 + 367), px(840 + 127))})
            if ((c.pixel(brick) & 0xffffff) != (colour & 0xffffff)) return false;
        return true;
    }

    bool wallBecomes(QRgb colour) const {
        return waitUntil([&] { return wallIs(colour); });
    }

    // The ball's widest grey run, whenever it is in sight (it plays on, now and then behind a
    // label or a brick).
    bool ballBecomes(int width) const {
        return waitUntil([&] {
            const auto seen = findBall(client());
            return seen && std::abs(seen->width - (width - 2)) <= 1;
        });
    }

    void press(unsigned keycode, bool shift = false) {
        if (shift) input.keyDown(LFSH);
        input.tapKeycode(keycode);
        if (shift) input.keyUp(LFSH);
    }

    XSession session{{.windowManager = WindowManager::Bare}};
    XInput input{session};
    std::optional<Weston> weston;
    std::optional<Process> game;
    std::optional<QPoint> corner;
};

TEST_F(KeysOnWeston, KeysFollowTheCompositorsLayoutAsItChanges) {
    constexpr int ball = px(210);
    // Russian: R and Y keep their US keys; ю (where US has .) is the full-stop key.
    input.setLayout("ru");
    press(AD04);
    EXPECT_TRUE(wallBecomes(red)) << "R under ru";
    press(AD06, true);
    EXPECT_TRUE(wallBecomes(yellow)) << "Y under ru";
    press(AB09);
    EXPECT_TRUE(ballBecomes(2 * ball)) << "full stop under ru";
    // German, switched while the game runs: Shift+, writes ; and is still the comma key.
    input.setLayout("de");
    press(AB08, true);
    EXPECT_TRUE(ballBecomes(ball)) << "comma under de";
    EXPECT_TRUE(game->running()) << game->output();
}

}  // namespace
