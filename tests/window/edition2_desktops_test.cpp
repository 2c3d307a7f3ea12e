// Edition 2's window on the desktops players bring: a stacking window manager (openbox), none at
// all, and a tiling one (i3). Whatever the window system is asked, the field keeps its 659 x 548
// client pixels and its place, and it opens centred.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "Driver.h"

namespace {

using namespace xdriver;

struct Edition2OnADesktop : ::testing::TestWithParam<WindowManager> {
    XSession session{{.windowManager = GetParam()}};
    Game game{session, Edition::Two};
    const Windows& windows = game.windows();

    QRect still() { return windows.waitForStillClient(game.window()); }
};

TEST_P(Edition2OnADesktop, SpringsBackFromAResizeByAnotherProgramOrAPager) {
    const QRect before = still();
    const struct {
        const char* how;
        std::function<void()> resize;
    } cases[] = {
        {"a plain ConfigureWindow",
         [&] {
             windows.resize(game.window(), {800, 640});
         }},
        {"_NET_MOVERESIZE_WINDOW",
         [&] {
             windows.requestMoveResize(game.window(), {before.topLeft(), QSize(800, 640)});
         }},
    };
    for (const auto& c : cases) {
        c.resize();
        EXPECT_EQ(still(), before) << c.how;
    }
}

TEST_P(Edition2OnADesktop, ClosedFromOutsideDuringPlayEndsWithExitCodeZero) {
    // A bare server has nobody to pass the request on: the program gets what a window manager
    // would have sent it.
    if (GetParam() == WindowManager::Bare)
        windows.sendDeleteWindow(game.window());
    else
        windows.requestClose(game.window());
    EXPECT_EQ(game.waitExit(20s), 0) << game.process().output();
}

INSTANTIATE_TEST_SUITE_P(Openbox, Edition2OnADesktop, ::testing::Values(WindowManager::Openbox));
INSTANTIATE_TEST_SUITE_P(Bare, Edition2OnADesktop, ::testing::Values(WindowManager::Bare));
INSTANTIATE_TEST_SUITE_P(I3, Edition2OnADesktop, ::testing::Values(WindowManager::I3));

// Openbox draws a frame, so its frame and its buttons can be tried as a player tries them; at
// QT_SCALE_FACTOR 1 and 2, on a screen with room for twice the field.
struct Edition2Framed : ::testing::TestWithParam<int> {
    const int scale = GetParam();
    XSession session{{.width = 2560, .height = 1440, .windowManager = WindowManager::Openbox}};
    Game game{session, Edition::Two, {{"QT_SCALE_FACTOR", std::to_string(scale)}}, scale};
    const Windows& windows = game.windows();

    QRect still() { return windows.waitForStillClient(game.window()); }
    // The wall seen red, in the layout's pixels whatever the scale.
    bool wallShowsRed() {
        const QImage seen = game.waitForScreen(
            [&](const QImage& i) { return field::wallIs(i.scaled(i.size() / scale), field::red); });
        return field::wallIs(seen.scaled(seen.size() / scale), field::red);
    }
};

TEST_P(Edition2Framed, OpensAtItsSizeWithTheFramedWindowCentredWithinAPixel) {
    const QSize screen = windows.screenSize();
    // Twice the gap to each side, so that half a pixel counts.
    const auto off = [&](const QRect& f) {
        return QPoint(std::abs(2 * f.x() + f.width() - screen.width()),
                      std::abs(2 * f.y() + f.height() - screen.height()));
    };
    // Centred once the frame is known, which a busy machine may take a while to see.
    waitUntil([&] {
        const QPoint o = off(windows.frame(game.window()));
        return o.x() <= 2 && o.y() <= 2;
    });
    const QRect client = still();
    const QRect frame = windows.frame(game.window());
    game.shot("start");
    EXPECT_EQ(client.size(), QSize(659, 548) * scale);
    EXPECT_LE(off(frame).x(), 2) << "frame " << frame;
    EXPECT_LE(off(frame).y(), 2) << "frame " << frame;
}

// The frame's buttons are what the window manager allows: minimise and close, no maximise.
TEST_P(Edition2Framed, OffersMinimiseAndCloseButNoMaximise) {
    still();
    const auto actions = windows.allowedActions(game.window());
    const auto offers = [&](const char* action) {
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    };
    EXPECT_TRUE(offers("_NET_WM_ACTION_MINIMIZE"));
    EXPECT_TRUE(offers("_NET_WM_ACTION_CLOSE"));
    EXPECT_FALSE(offers("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(offers("_NET_WM_ACTION_MAXIMIZE_VERT"));
}

TEST_P(Edition2Framed, SpringsBackFromAFrameDragInPlayAndWhilePaused) {
    const QRect before = still();
    for (const char* when : {"in-play", "paused"}) {
        game.dragFrameCorner(90, 70);
        const QRect after = still();
        game.shot(std::string("after-frame-drag-") + when);
        EXPECT_EQ(after, before) << when;
        game.key("p");
    }
}

// And shows the field as it is now: the red wall painted just before, not the yellow of its first
// showing.
TEST_P(Edition2Framed, StaysMinimisedAndRestoresAtItsSizeShowingTheFieldAsItIsNow) {
    const QRect before = still();
    // Paused: left in play on a busy machine, the ball knocks out a brick the check looks at.
    game.key("p");
    game.key("r");
    ASSERT_TRUE(wallShowsRed());
    windows.iconify(game.window());
    ASSERT_TRUE(waitUntil([&] { return windows.minimised(game.window()); }));
    game.shot("minimised");
    // Its Resize sets no size while it is minimised: a second on, nothing has brought it back.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(windows.minimised(game.window()));
    EXPECT_FALSE(windows.viewable(game.window()));
    windows.requestActivate(game.window());
    ASSERT_TRUE(waitUntil([&] { return windows.viewable(game.window()); }));
    game.shot("restored");
    EXPECT_FALSE(windows.minimised(game.window()));
    EXPECT_EQ(still().size(), before.size());
    EXPECT_TRUE(wallShowsRed()) << "the field as it is now";
}

// Shown again where another window lay over it, the field is as it is now, not as it was last
// painted whole.
TEST_P(Edition2Framed, AnUncoveredFieldShowsItselfAsItIsNow) {
    game.key("p");  // the ball would knock out a brick the check looks at
    game.key("r");
    ASSERT_TRUE(wallShowsRed());
    windows.coverAndUncover(still());
    EXPECT_TRUE(wallShowsRed());
}

TEST_P(Edition2Framed, KeepsItsSizeWhenMaximisedAndEndsWithExitCodeZeroWhenClosed) {
    const QRect before = still();
    windows.requestState(game.window(), StateAction::Add, "_NET_WM_STATE_MAXIMIZED_VERT",
                         "_NET_WM_STATE_MAXIMIZED_HORZ");
    EXPECT_EQ(windows.waitForStillClient(game.window(), 1s), before);
    windows.requestClose(game.window());
    EXPECT_EQ(game.waitExit(20s), 0) << game.process().output();
}

INSTANTIATE_TEST_SUITE_P(Scale1, Edition2Framed, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Scale2, Edition2Framed, ::testing::Values(2));

}  // namespace
