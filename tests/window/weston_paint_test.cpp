// What the programs' own Wayland surface shows (WaylandSurface: a sub-surface of Qt's, one buffer
// attached again at each tick), read back from the screen of weston's X11 backend on a private
// Xvfb: the ball is seen to move, as each tick's boxes reach the screen, and after Qt itself
// repaints (edition 1 maximised through Qt's title bar: a new size, a new buffer of Qt's) the
// field is painted to its new bottom edge and the ball still moves. Weston reads again only what
// comes with an attach; a sub-surface misplaced by Qt's title bar would put the wall off its place.
// And edition 2 played to its game-over window ends with 0 through END.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "Driver.h"

namespace {

using namespace xdriver;

bool isYellow(QRgb c) {
    return (c & 0xffffff) == 0xffff00;
}

// Qt's title bar on Wayland: a border of 3 pixels and a caption bar of 30 above the client area;
// 18-pixel buttons, 5 apart, centred in the caption bar, at the right: close, maximise, minimise.
constexpr QPoint clientInFrame(3, 30);

class WestonPaint : public ::testing::Test {
protected:
    void SetUp() override {
        input.moveTo({1270, 1010});  // off weston's window, to enter it when moved there
        weston.emplace(session, "paint");
        ASSERT_TRUE(weston->ready());
    }

    Process start(Edition edition, bool trace = false, Environment more = {}) {
        Environment env = weston->clientEnvironment();
        env["WAYLAND_DEBUG"] = trace ? std::optional<std::string>("1") : std::nullopt;
        if (const auto asan = session.environment()["ASAN_OPTIONS"])
            env["ASAN_OPTIONS"] = *asan + ":fast_unwind_on_malloc=0";
        for (auto& [name, value] : more) env[name] = value;
        return session.start({program(edition).path}, env, "game");
    }

    // The top-left yellow pixel on the screen: the first brick's border is dark, its fill
    // yellow; where the wall begins, wherever the compositor put the window.
    std::optional<QPoint> wallCorner(const QImage& screen) const {
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (isYellow(screen.pixel(x, y))) return QPoint(x, y);
        return std::nullopt;
    }

    // Distinct places of the ball seen over `grabs` grabs.
    std::size_t ballPlaces(int grabs) {
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < grabs; ++i) {
            if (const auto ball = findBall(grabScreen(session.display())))
                seen.insert({ball->centre.x(), ball->centre.y()});
            std::this_thread::sleep_for(100ms);
        }
        return seen.size();
    }

    void pointAt(QPoint at) {
        for (int i = 0; i < 4; ++i) {
            input.moveTo(at + QPoint(i % 2, 0));
            std::this_thread::sleep_for(100ms);
        }
        input.moveTo(at);
    }

    XSession session{{.windowManager = WindowManager::Bare}};
    XInput input{session};
    std::optional<Weston> weston;
};

TEST_F(WestonPaint, Edition2sBallIsSeenMoving) {
    Process game = start(Edition::Two);
    ASSERT_TRUE(
        waitUntil([&] { return wallCorner(grabScreen(session.display())).has_value(); }, 20s))
        << game.output();
    EXPECT_GE(ballPlaces(10), 5u) << "the ticks do not reach the screen";
    EXPECT_TRUE(game.running()) << game.output();
}

TEST_F(WestonPaint, Edition1RepaintedByQtAtANewSizeGoesOnShowingTheGame) {
    Process game = start(Edition::One);
    std::optional<QPoint> wall;
    ASSERT_TRUE(waitUntil(
        [&] { return (wall = wallCorner(grabScreen(session.display()))).has_value(); }, 20s))
        << game.output();
    ASSERT_GE(ballPlaces(5), 3u);
    // Block(0), at 720, 720 twips, is the first yellow met from the top; its fill begins a pixel
    // or a rounded corner's few inside: near enough for a button 18 pixels wide.
    const QPoint client = *wall - QPoint(px(720) + 1, px(720) + 1);
    const QPoint frame = client - clientInFrame;
    const int frameWidth = 659 + 2 * clientInFrame.x();
    pointAt(frame + QPoint(frameWidth - 18 * 2 - 5 * 3 + 9, 15));  // the maximise button
    input.click(1);
    // Maximised: the paddle anchored to the new bottom edge, far below its first row.
    const int firstPaddleRow = client.y() + px(6480) + 6;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage screen = grabScreen(session.display());
            for (int y = firstPaddleRow + 60; y < screen.height(); ++y)
                if (const auto run = darkRun(screen, y); run && run->second - run->first > 60)
                    return true;
            return false;
        },
        10s))
        << "no paddle at the maximised window's bottom";
    EXPECT_GE(ballPlaces(10), 5u) << "the ticks stopped reaching the screen after Qt's repaint";
    EXPECT_TRUE(wallCorner(grabScreen(session.display())).has_value());
    EXPECT_TRUE(game.running()) << game.output();
}

// Weston stopped for three seconds while the ball plays, as a compositor starved on a loaded
// machine stops reading: the ticks' requests must wait, not overflow libwayland's buffer, which
// ends the connection ("Error sending request"). With the socket's send buffer at its least, the
// buffer would be full within a second. And none of the boxes painted meanwhile is lost: paused
// once the compositor reads again, the screen shows one ball, where a box dropped while weston
// was stopped would leave the ball of an earlier tick beside it.
TEST_F(WestonPaint, Edition2OutlivesACompositorThatStopsReading) {
    Environment env{{"LD_PRELOAD", TEGULON_SMALL_WAYLAND_SOCKET}};
    if (const auto asan = session.environment()["ASAN_OPTIONS"])
        env["ASAN_OPTIONS"] = *asan + ":fast_unwind_on_malloc=0:verify_asan_link_order=0";
    Process game = start(Edition::Two, false, env);
    ASSERT_TRUE(
        waitUntil([&] { return wallCorner(grabScreen(session.display())).has_value(); }, 20s))
        << game.output();
    ASSERT_GE(ballPlaces(5), 3u);
    weston->process().signal(SIGSTOP);
    std::this_thread::sleep_for(3s);
    weston->process().signal(SIGCONT);
    EXPECT_GE(ballPlaces(10), 5u) << "the ticks stopped reaching the screen: " << game.output();
    saveShot(grabScreen(session.display()), "weston-read-again");
    EXPECT_TRUE(game.running()) << game.output();
    EXPECT_EQ(game.output().find("Error sending request"), std::string::npos) << game.output();

    // Alien(0) at 600, 840 twips, its fill a pixel inside its border; the keys go where the
    // pointer is.
    const std::optional<QPoint> wall = wallCorner(grabScreen(session.display()));
    ASSERT_TRUE(wall);
    input.moveTo(*wall - QPoint(px(600) + 1, px(840) + 1) + QPoint(300, 455));
    std::this_thread::sleep_for(300ms);
    input.tap("p");
    ASSERT_TRUE(waitUntil([&] { return ballPlaces(3) == 1; }, 10s)) << "the pause never held";
    const QImage paused = grabScreen(session.display());
    const std::optional<BallSeen> ball = findBall(paused);
    ASSERT_TRUE(ball) << saveShot(paused, "weston-paused-no-ball");
    EXPECT_LE(ball->extent.width(), ball->width) << saveShot(paused, "weston-paused-two-balls");
    EXPECT_LE(ball->extent.height(), ball->width) << saveShot(paused, "weston-paused-two-balls");
}

// The other way out: the game played to its end, Form1 hidden (Qt destroys its surface, and ours
// over it goes too), Form2 shown on a surface of its own, and END pressed with Return.
TEST_F(WestonPaint, Edition2EndsWithZeroThroughEnd) {
    Process game = start(Edition::Two, true);
    std::optional<QPoint> wall;
    ASSERT_TRUE(waitUntil(
        [&] { return (wall = wallCorner(grabScreen(session.display()))).has_value(); }, 20s))
        << game.output();
    // Alien(0) at 600, 840 twips, its fill a pixel inside its border.
    const QPoint client = *wall - QPoint(px(600) + 1, px(840) + 1);
    ASSERT_TRUE(
        waitUntil([&] { return traceHas(game.output(), "wl_keyboard", "enter", false); }, 10s))
        << "the window never had the keyboard";
    // A ball taller than the field misses at every other tick; the game-over check runs on the
    // pointer's moves over the bare field.
    for (int i = 0; i < 6; ++i) input.tap("period");
    bool over = false;
    for (int i = 0; i < 600 && !over; ++i) {  // a minute: a loaded machine plays slowly
        input.moveTo(client + QPoint(i % 2 ? 40 : 610, 455));
        std::this_thread::sleep_for(100ms);
        over = game.output().find("set_title(\"Form2\")") != std::string::npos;
    }
    ASSERT_TRUE(over) << "no game-over window";
    std::this_thread::sleep_for(1s);  // Form2 shown and given the keyboard
    input.tap("Return");
    EXPECT_EQ(game.waitExit(20s), 0);
}

}  // namespace
