// The player's input reaches the game in the order it was made, however late the program reads
// it: each sequence is sent while the program is stopped (SIGSTOP), as a busy machine, valgrind or
// a long paint stop it for a moment, and the game is let go on (SIGCONT) with all of it waiting
// at once. Only a move right after a move with the same buttons and modifiers may merge into it.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "Driver.h"

namespace {

using namespace xdriver;
using namespace std::chrono_literals;

// The bare field below the wall, where the moves count; a ball placed there has a good way to go
// before it meets the paddle or a brick.
constexpr int row = 380;

struct Expected {
    std::optional<double> paddle = std::nullopt;  // the paddle's centre
    std::optional<QPoint> ballCorner =
        std::nullopt;  // where the ball was placed (paused there by P)
    // Where the ball stands, placed and then paused in the same reading: no tick between.
    std::optional<QPoint> ballStandsAt = std::nullopt;
    std::optional<double> speedAbove = std::nullopt,
                          speedBelow = std::nullopt;  // px/s: 213 at Interval 1 to 15, 107 to 31
};

struct Sequence {
    const char* name;
    std::function<void(Game&)> before;  // while the program runs
    std::function<void(Game&)> stopped;
    Expected expected;
};

void PrintTo(const Sequence& s, std::ostream* os) {
    *os << s.name;
}

// A few milliseconds apart, as a hand makes them.
void pause() {
    std::this_thread::sleep_for(3ms);
}
void move(Game& g, int x) {
    g.point(x, row);
    pause();
}
void tap(Game& g, const char* keysym) {
    g.input().tap(keysym);
    pause();
}
void press(Game& g, int button) {
    g.input().press(button);
    pause();
}
void release(Game& g, int button) {
    g.input().release(button);
    pause();
}

// Shift held from before the stop, as a player holds it, and let go while stopped.
void shiftDown(Game& g) {
    g.input().keyDown(g.input().keycode("Shift_L"));
}
void shiftUp(Game& g) {
    g.input().keyUp(g.input().keycode("Shift_L"));
    pause();
}

const Sequence sequences[] = {
    {"DragThenMove",
     {},
     [](Game& g) {
         move(g, 100);
         press(g, 1);
         move(g, 300);
         release(g, 1);
         move(g, 500);
     },
     {.paddle = 500}},
    {"ShiftDragThenMove",
     shiftDown,
     [](Game& g) {
         move(g, 100);
         press(g, 1);
         move(g, 300);
         release(g, 1);
         move(g, 500);
         shiftUp(g);
     },
     {.paddle = 500, .ballCorner = QPoint(500, row)}},
    {"KeypadStepAfterAMoveAndAKey",
     {},
     [](Game& g) {
         move(g, 400);
         tap(g, "y");
         move(g, 300);
         tap(g, "KP_4");
     },
     {.paddle = 300 - field::paddleStep2}},
    {"KeyBetweenTwoButtons",
     {},
     [](Game& g) {
         move(g, 400);
         press(g, 1);
         release(g, 1);
         tap(g, "KP_4");
         press(g, 3);
         release(g, 3);
         move(g, 300);
         tap(g, "KP_4");
     },
     {.paddle = 300 - field::paddleStep2}},
    {"ShiftReleasedInARunOfMoves",
     shiftDown,
     [](Game& g) {
         for (const int x : {200, 220, 240}) move(g, x);
         shiftUp(g);
         for (const int x : {260, 280, 300}) move(g, x);
     },
     {.paddle = 300, .ballCorner = QPoint(240, row)}},
    {"ShiftPlacesTheBallAcrossAKey",
     shiftDown,
     [](Game& g) {
         move(g, 200);
         tap(g, "y");
         move(g, 350);
         shiftUp(g);
     },
     {.paddle = 350, .ballCorner = QPoint(350, row)}},
    // The ticks that fell due while stopped come after all the input that waited.
    {"ShiftPlacesThenPauses",
     shiftDown,
     [](Game& g) {
         move(g, 300);
         shiftUp(g);
         tap(g, "p");
     },
     {.paddle = 300, .ballStandsAt = QPoint(300, row)}},
    // Interval 21 (four moves with the right button, each seen), then 21 -> 16 -> 11 with the
    // left: 11 ticks every quantum again.
    {"LeftDragAcrossAKey",
     [](Game& g) { g.sweep(row, 100, 180, 4, 3, field::paddleRow2); },
     [](Game& g) {
         press(g, 1);
         move(g, 250);
         tap(g, "y");
         move(g, 300);
         release(g, 1);
     },
     {.paddle = 300, .speedAbove = 170, .speedBelow = 260}},
    // 1 -> 6 -> 11 -> 16: every other quantum.
    {"RightDragAcrossKeys",
     {},
     [](Game& g) {
         move(g, 100);
         press(g, 3);
         move(g, 150);
         tap(g, "y");
         move(g, 200);
         tap(g, "y");
         move(g, 250);
         release(g, 3);
     },
     {.paddle = 250, .speedAbove = 80, .speedBelow = 140}},
};

struct StoppedWhileInputCame : ::testing::TestWithParam<std::tuple<WindowManager, Sequence>> {
    XSession session{{.windowManager = std::get<0>(GetParam())}};
    Game game{session, Edition::Two};
};

TEST_P(StoppedWhileInputCame, TheGameTakesItInTheOrderItWasMade) {
    const Sequence& s = std::get<1>(GetParam());
    game.windows().waitForStillClient(game.window());
    game.input().setNumLock(true);
    game.point(60, row);
    ASSERT_TRUE(game.waitForPaddle(field::paddleRow2, 60)) << "the game takes moves";
    if (s.before) s.before(game);
    game.focus();
    std::this_thread::sleep_for(100ms);  // what came before is taken before the stop

    game.process().signal(SIGSTOP);
    std::this_thread::sleep_for(50ms);
    s.stopped(game);
    tap(game, "r");  // last: once the wall shows red, the program has taken all of it
    std::this_thread::sleep_for(50ms);
    game.process().signal(SIGCONT);

    const QImage seen =
        game.waitForScreen([](const QImage& i) { return field::wallIs(i, field::red); });
    ASSERT_TRUE(field::wallIs(seen, field::red)) << game.process().output();
    const Expected& e = s.expected;
    if (e.paddle) {
        const auto centre = game.paddleCentre(game.grab(), field::paddleRow2);
        ASSERT_TRUE(centre.has_value());
        EXPECT_NEAR(*centre, *e.paddle, 1.0);
    }
    if (e.ballCorner) {
        const auto ball = game.ball();
        ASSERT_TRUE(ball.has_value());
        const QPoint placed = field::ballCentreFor(e.ballCorner->x(), e.ballCorner->y());
        const QPoint gone = *ball - placed;
        EXPECT_TRUE(std::abs(std::abs(gone.x()) - std::abs(gone.y())) <= 3 &&
                    std::abs(gone.x()) <= 100)
            << "ball at " << ball->x() << "," << ball->y() << ", placed for " << placed.x() << ","
            << placed.y();
    }
    if (e.ballStandsAt) {
        const auto ball = game.ball();
        ASSERT_TRUE(ball.has_value());
        const QPoint placed = field::ballCentreFor(e.ballStandsAt->x(), e.ballStandsAt->y());
        EXPECT_LE((*ball - placed).manhattanLength(), 2)  // a tick would add 3.3 px each way
            << "ball at " << ball->x() << "," << ball->y() << ", placed for " << placed.x() << ","
            << placed.y();
    }
    if (e.speedAbove) {
        const auto speed = game.ballSpeed(330, 440);
        ASSERT_TRUE(speed.has_value());
        EXPECT_GT(*speed, *e.speedAbove);
        EXPECT_LT(*speed, *e.speedBelow);
    }
}

std::string name(const ::testing::TestParamInfo<StoppedWhileInputCame::ParamType>& info) {
    return std::string(std::get<0>(info.param) == WindowManager::I3 ? "I3_" : "Openbox_") +
           std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, StoppedWhileInputCame,
                         ::testing::Combine(::testing::Values(WindowManager::Openbox,
                                                              WindowManager::I3),
                                            ::testing::ValuesIn(sequences)),
                         name);

}  // namespace

namespace {

// The program's own input connection broken under it: from then on Qt reads the input, for good.
TEST(BrokenInputConnection, HandsTheInputBackToQt) {
    XSession session{{.windowManager = WindowManager::Openbox}};
    Environment env{{"LD_PRELOAD", TEGULON_CUT_INPUT}};
    // The sanitizers' runtime is then not the first library loaded, which is as it should be here.
    if (const auto asan = session.environment()["ASAN_OPTIONS"])
        env["ASAN_OPTIONS"] = *asan + ":verify_asan_link_order=0";
    Game game{session, Edition::Two, env};
    game.windows().waitForStillClient(game.window());
    game.point(100, row);
    ASSERT_TRUE(game.waitForPaddle(field::paddleRow2, 100)) << game.process().output();

    game.process().signal(SIGUSR2);
    std::this_thread::sleep_for(100ms);
    for (const int x : {200, 400, 150}) {
        game.point(x, row);
        EXPECT_TRUE(game.waitForPaddle(field::paddleRow2, x)) << "the paddle follows to " << x;
    }
    game.key("r");  // and the keys come
    EXPECT_TRUE(field::wallIs(
        game.waitForScreen([](const QImage& i) { return field::wallIs(i, field::red); }),
        field::red));
    // A right-button drag: the button's press is Qt's again, with its moves.
    game.sweep(row, 150, 250, 3, 3, field::paddleRow2);
    const auto speed = game.ballSpeed(330, 440);
    ASSERT_TRUE(speed.has_value());
    EXPECT_LT(*speed, 140) << "Interval 16: every other quantum";
    EXPECT_TRUE(game.process().running());
}

}  // namespace

namespace {

// A flood of colour keys while the program is stopped, all of it in the socket at once: it is
// taken in one go, in order (the last one's colour shows), and the pointer is followed after it.
TEST(StoppedWhileAFloodCame, TakesItAllInOrderAndFollowsThePointerAfter) {
    XSession session{{.windowManager = WindowManager::Openbox}};
    Game game{session, Edition::Two};
    game.windows().waitForStillClient(game.window());
    game.point(100, row);
    ASSERT_TRUE(game.waitForPaddle(field::paddleRow2, 100));
    game.focus();
    std::this_thread::sleep_for(100ms);
    const unsigned keys[] = {game.input().keycode("o"), game.input().keycode("y"),
                             game.input().keycode("r")};
    game.process().signal(SIGSTOP);
    std::this_thread::sleep_for(50ms);
    for (int i = 0; i < 30000; ++i) game.input().tapKeycode(keys[i % 3]);  // R last
    game.point(400, row);
    game.process().signal(SIGCONT);
    EXPECT_TRUE(game.waitForPaddle(field::paddleRow2, 400, 2, 60s)) << game.process().output();
    EXPECT_TRUE(field::wallIs(game.grab(), field::red));
    EXPECT_TRUE(game.process().running());
}

}  // namespace
