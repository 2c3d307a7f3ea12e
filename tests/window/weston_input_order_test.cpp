// The order of the player's input on Wayland, natively (weston's X11 backend on a private Xvfb,
// the input sent through XTest): with the program stopped while the input comes, every move
// between keys and buttons still counts; Qt merges or drops none of them.
#include <gtest/gtest.h>

#include <signal.h>

#include <optional>
#include <string>
#include <thread>

#include "Driver.h"

namespace {

using namespace xdriver;
using namespace std::chrono_literals;

constexpr int row = 380;  // bare field
constexpr QRgb yellow = qRgb(255, 255, 0);

class OrderOnWeston : public ::testing::Test {
protected:
    void SetUp() override {
        // Off weston's window: its X11 backend hears of a pointer inside only as it enters.
        input.moveTo({1270, 1010});
        weston.emplace(session, "order", WestonOptions{.still = true});
        ASSERT_TRUE(weston->ready());
        game.emplace(
            session.start({program(Edition::Two).path}, weston->clientEnvironment(), "game"));
        const std::optional<QPoint> still = waitForStill([&] { return findField(); }, 20s, 200ms);
        ASSERT_TRUE(still) << game->output();
        corner = *still;
        ASSERT_TRUE(weston->focus());
        input.setNumLock(true);
        // The pointer over the field until the paddle follows it: the game has the pointer, and
        // the keyboard once R shows.
        int nudge = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                move(60 + (nudge++ % 2));
                input.click(1);  // weston gives the keyboard to the surface clicked
                input.tap("r");
                return paddle() && std::abs(*paddle() - 60) <= 2 && wallIs(field::red);
            },
            10s, 200ms))
            << "the input never reached the game";
        input.tap("y");
        ASSERT_TRUE(waitUntil([&] { return wallIs(yellow); }));
    }

    std::optional<QPoint> findField() const {
        const QImage screen = grabScreen(session.display());
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if ((screen.pixel(x, y) & 0xffffff) == (yellow & 0xffffff))
                    return QPoint(x, y) - QPoint(px(600) + 1, px(840) + 1);
        return std::nullopt;
    }
    QImage client() const { return grabScreen(session.display(), QRect(corner, QSize(659, 548))); }
    bool wallIs(QRgb colour) const { return field::wallIs(client(), colour); }
    std::optional<int> paddle() const {
        const auto run = darkRun(client(), field::paddleRow2);
        if (!run) return std::nullopt;
        return (run->first + run->second) / 2;
    }
    void move(int x) {
        input.moveTo(corner + QPoint(x, row));
        std::this_thread::sleep_for(3ms);
    }
    void tap(const char* keysym) {
        input.tap(keysym);
        std::this_thread::sleep_for(3ms);
    }

    // Runs `sequence` with the game stopped, then R: once the wall shows red, all of it is taken.
    void whileStopped(const std::function<void()>& sequence) {
        game->signal(SIGSTOP);
        std::this_thread::sleep_for(50ms);
        sequence();
        tap("r");
        std::this_thread::sleep_for(50ms);
        game->signal(SIGCONT);
        ASSERT_TRUE(waitUntil([&] { return wallIs(field::red); })) << game->output();
    }

    // Along the faster axis, in px a second (213 at Interval 1 to 15, 107 at 16 to 31).
    std::optional<double> ballSpeed() {
        const auto t0 = std::chrono::steady_clock::now();
        const auto a = findBall(client());
        std::this_thread::sleep_for(300ms);
        const auto b = findBall(client());
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!a || !b) return std::nullopt;
        const QPoint d = b->centre - a->centre;
        return std::max(std::abs(d.x()), std::abs(d.y())) / s;
    }

    XSession session{{.windowManager = WindowManager::Bare}};
    XInput input{session};
    std::optional<Weston> weston;
    std::optional<Process> game;
    QPoint corner;
};

TEST_F(OrderOnWeston, MovesKeysAndButtonsCountInTheOrderTheyCame) {
    whileStopped([&] {
        move(400);
        tap("y");
        move(300);
        tap("KP_4");
    });
    ASSERT_TRUE(paddle());
    EXPECT_NEAR(*paddle(), 300 - field::paddleStep2, 1.0) << "the keypad step after the move";

    input.tap("y");
    ASSERT_TRUE(waitUntil([&] { return wallIs(yellow); }));
    // 1 -> 6 -> 11 -> 16 with the right button, a key between each two moves.
    whileStopped([&] {
        move(100);
        input.press(3);
        move(150);
        tap("y");
        move(200);
        tap("y");
        move(250);
        input.release(3);
    });
    // Placed away from the paddle and the wall, so that it is seen twice on its way.
    {
        const auto shift = input.hold("Shift_L");
        move(330);
    }
    std::this_thread::sleep_for(100ms);
    // A busy machine's late ticks only ever make a sample read slower, never faster: the fastest
    // of a few is the pace (107 px a second at Interval 16; 213 at 11 or less, 71 at 32 or more).
    std::optional<double> speed;
    for (int i = 0; i < 3; ++i)
        if (const auto s = ballSpeed(); s && (!speed || *s > *speed)) speed = s;
    ASSERT_TRUE(speed.has_value());
    EXPECT_GT(*speed, 80);
    EXPECT_LT(*speed, 140) << "every right-button move counted";
    EXPECT_TRUE(game->running()) << game->output();
}

}  // namespace
