// The window states a desktop may ask of each program, under a stacking window manager, with none
// and under a tiling one: edition 2's field keeps its size and place whatever is asked, its framed
// window opens centred, edition 1 maximises and tiles as any window, and each names its menu entry
// in WM_CLASS.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Driver.h"

namespace {

using namespace xdriver;

const char* nameOf(WindowManager wm) {
    switch (wm) {
        case WindowManager::Bare:
            return "NoWindowManager";
        case WindowManager::Openbox:
            return "Openbox";
        case WindowManager::I3:
            return "I3";
    }
    return "?";
}

// Whether the window as its window manager frames it, caption and border included, is centred on
// the screen within a pixel.
bool centred(QRect frame, QSize screen) {
    return std::abs((frame.left() + frame.width() / 2.0) - screen.width() / 2.0) <= 1.0 &&
           std::abs((frame.top() + frame.height() / 2.0) - screen.height() / 2.0) <= 1.0;
}

struct Edition2States : ::testing::TestWithParam<WindowManager> {
    XSession session{{.windowManager = GetParam()}};
    Game game{session, Edition::Two};

    // The client area once the window has opened: centred as soon as its frame is known, which
    // a busy machine may take a while to see.
    QRect opened() {
        const Windows& w = game.windows();
        waitUntil([&] { return centred(w.frame(game.window()), w.screenSize()); });
        return w.waitForStillClient(game.window());
    }
};

TEST_P(Edition2States, KeepsItsFieldAndPlaceWhateverStateIsAsked) {
    const Windows& w = game.windows();
    const WindowId id = game.window();
    const QRect start = opened();
    EXPECT_EQ(start.size(), QSize(659, 548));
    const SizeHints hints = w.normalHints(id);
    EXPECT_EQ(hints.minimum, QSize(659, 548));
    EXPECT_EQ(hints.maximum, QSize(659, 548));

    const struct {
        const char* what;
        const char* first;
        const char* second;
    } requests[] = {
        {"maximise", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
        {"fullscreen", "_NET_WM_STATE_FULLSCREEN", ""},
        {"maximise again", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.what);
        w.requestState(id, StateAction::Add, r.first, r.second);
        // Long enough still for the window manager's answer and the game's to have come.
        const QRect now = w.waitForStillClient(id, std::chrono::milliseconds(1000));
        game.shot(std::string("after-") + r.what);
        EXPECT_EQ(now, start);
        EXPECT_FALSE(w.hasState(id, "_NET_WM_STATE_FULLSCREEN"));
        EXPECT_FALSE(w.hasState(id, "_NET_WM_STATE_MAXIMIZED_VERT"));
        EXPECT_GE(w.frame(id).top(), 0) << "the caption on the screen";
    }
    // Still playing: the ball moves.
    const auto first = game.ball();
    EXPECT_TRUE(waitUntil([&] {
        const auto b = game.ball();
        return first && b && *b != *first;
    }));
}

TEST_P(Edition2States, OpensWithItsFramedWindowCentred) {
    opened();
    const QRect frame = game.windows().frame(game.window());
    EXPECT_TRUE(centred(frame, game.windows().screenSize()))
        << frame.left() << "," << frame.top() << " " << frame.width() << "x" << frame.height();
}

TEST_P(Edition2States, NamesItsMenuEntry) {
    EXPECT_EQ(game.windows().wmClass(game.window()).className, "io.github.tegulon.ZorviksTegulon");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Edition2States,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Bare,
                                           WindowManager::I3),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// A screen shorter than the framed window: centred across, with its caption at the top edge
// where the player can still take it, not pushed off the top by centring.
TEST(Edition2OnAShortScreen, KeepsItsCaptionOnTheScreen) {
    XSession session{{.width = 1024, .height = 540, .windowManager = WindowManager::Openbox}};
    Game game{session, Edition::Two};
    const Windows& w = game.windows();
    const auto placed = [&] {
        const QRect f = w.frame(game.window());
        return f.top() == 0 && std::abs(2 * f.left() + f.width() - 1024) <= 2;
    };
    waitUntil(placed);
    w.waitForStillClient(game.window());
    EXPECT_TRUE(placed()) << "the frame at " << w.frame(game.window()) << ", the client area at "
                          << w.client(game.window());
    EXPECT_EQ(w.client(game.window()).size(), QSize(659, 548));
}

TEST(Edition1States, MaximisesUnderOpenbox) {
    XSession session{{.windowManager = WindowManager::Openbox}};
    Game game{session, Edition::One};
    const Windows& w = game.windows();
    const QRect start = w.waitForStillClient(game.window());
    EXPECT_EQ(w.wmClass(game.window()).className, "io.github.tegulon.Tegulon");
    w.requestState(game.window(), StateAction::Add, "_NET_WM_STATE_MAXIMIZED_VERT",
                   "_NET_WM_STATE_MAXIMIZED_HORZ");
    EXPECT_TRUE(waitUntil([&] {
        const QRect now = w.client(game.window());
        return now.width() > start.width() + 200 && now.height() > start.height() + 200;
    }));
    EXPECT_TRUE(w.hasState(game.window(), "_NET_WM_STATE_MAXIMIZED_VERT"));
}

TEST(Edition1States, IsTiledUnderI3) {
    XSession session{{.windowManager = WindowManager::I3}};
    Game game{session, Edition::One};
    const QRect area = game.windows().waitForStillClient(game.window());
    const QSize screen = game.windows().screenSize();
    EXPECT_GT(area.width(), screen.width() - 50);
    EXPECT_GT(area.height(), screen.height() - 100);
}

}  // namespace
