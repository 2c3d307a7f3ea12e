// Edition 2 under the window managers players bring beyond openbox and i3: stacking ones that
// frame it (awesome, xfwm4 with its compositor on and off, kwin_x11, mutter on X11) and tiling
// ones that give it a tile whatever it asks (bspwm, herbstluftwm). Framed, it opens at its size
// with the frame centred, keeps its place through a maximise and a fullscreen, and a close ends it
// with 0; tiled, it plays at the tile's size without asking again, and the tile beyond the field
// is the form's own: its background, and the pointer there moves the paddle as over the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "Desktops.h"
#include "Driver.h"

namespace {

using namespace xdriver;

class OnADesktop : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        if (!desktop.missing().empty()) GTEST_SKIP() << GetParam() << ": " << desktop.missing();
        game.emplace(session, Edition::Two);
    }

    QRect still() { return game->windows().waitForStillClient(game->window()); }

    // The frame as the window manager says it lies around the client area.
    QRect framed(const QRect& client) {
        const auto e = game->windows().frameExtents(game->window()).value_or(FrameExtents{});
        return client.adjusted(-e.left, -e.top, e.right, e.bottom);
    }
    // Twice the distance of the frame's centre from the screen's, so that half a pixel counts.
    QPoint offCentre(const QRect& frame) {
        const QSize screen = game->windows().screenSize();
        return {std::abs(2 * frame.x() + frame.width() - screen.width()),
                std::abs(2 * frame.y() + frame.height() - screen.height())};
    }

    XSession session{{.width = 1280, .height = 1024, .windowManager = WindowManager::Bare}};
    DesktopSession desktop{session, GetParam()};
    std::optional<Game> game;
};

using Framed = OnADesktop;
using Tiled = OnADesktop;

TEST_P(Framed, OpensAtItsSizeWithTheFrameCentredAndTheFieldPainted) {
    // The frame's extents may come late (kwin sets them after mapping): centred once known.
    waitUntil([&] {
        const QPoint o = offCentre(framed(game->client()));
        return o.x() <= 2 && o.y() <= 2;
    });
    const QRect client = still();
    const QRect frame = framed(client);
    game->shot("start");
    EXPECT_EQ(client.size(), QSize(659, 548));
    EXPECT_LE(offCentre(frame).x(), 2) << "client " << client << " frame " << frame;
    EXPECT_LE(offCentre(frame).y(), 2) << "client " << client << " frame " << frame;
    const QImage seen =
        game->waitForScreen([](const QImage& i) { return field::wallIs(i, field::yellow); });
    EXPECT_TRUE(field::wallIs(seen, field::yellow)) << "the wall is painted";
    EXPECT_TRUE(game->paddleCentre(seen, field::paddleRow2)) << "the paddle is painted";
}

// A maximise or a fullscreen, asked as a pager asks, and under awesome with its own key: the
// window is back at its size and its place, and not marked maximised.
TEST_P(Framed, AMaximiseOrAFullscreenLeavesItAtItsSizeAndPlace) {
    waitUntil([&] {
        const QPoint o = offCentre(framed(game->client()));
        return o.x() <= 2 && o.y() <= 2;
    });
    const QRect before = still();
    const Windows& windows = game->windows();
    const auto wholeScreen = [&] {
        return windows.hasState(game->window(), "_NET_WM_STATE_MAXIMIZED_VERT") ||
               windows.hasState(game->window(), "_NET_WM_STATE_MAXIMIZED_HORZ") ||
               windows.hasState(game->window(), "_NET_WM_STATE_FULLSCREEN");
    };
    struct Case {
        const char* what;
        std::function<void()> ask;
    };
    std::vector<Case> cases{
        {"maximised",
         [&] {
             windows.requestState(game->window(), StateAction::Add, "_NET_WM_STATE_MAXIMIZED_VERT",
                                  "_NET_WM_STATE_MAXIMIZED_HORZ");
         }},
        {"fullscreen",
         [&] {
             windows.requestState(game->window(), StateAction::Add, "_NET_WM_STATE_FULLSCREEN");
         }},
    };
    if (GetParam() == Desktop::Awesome)
        cases.push_back({"Mod4+m", [&] {
                             game->focus();
                             auto super = game->input().hold("Super_L");
                             game->input().tap("m");
                         }});
    for (const Case& c : cases) {
        c.ask();
        // Given time to take the state before it is turned back.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(waitUntil([&] { return game->client() == before && !wholeScreen(); }, 5s))
            << c.what << ": " << game->client() << " for " << before
            << (wholeScreen() ? ", still marked" : "");
        EXPECT_EQ(windows.waitForStillClient(game->window(), 1s), before) << c.what;
        game->shot(std::string("after-") + c.what);
    }
    EXPECT_TRUE(game->process().running());
}

// The tile is the window's size: painted whole as the form's background, asked nothing more, and
// the pointer over it moves the paddle there, as over the field.
TEST_P(Tiled, PlaysAtTheTilesSizePaintedWholeAndAskedNothingMore) {
    const QRect tile = still();
    ASSERT_GT(tile.width(), 659);
    ASSERT_GT(tile.height(), 548);
    ConfigureCounter configures(session.display(), game->window());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(configures.count(), 0) << "its size was asked again";
    EXPECT_EQ(game->client(), tile);

    const QImage seen = game->grab();
    game->shot("tiled");
    const QRgb background = seen.pixel(10, 10);  // the field's bare corner
    for (QPoint beyond : {QPoint(700, 100), QPoint(tile.width() - 5, tile.height() - 5),
                          QPoint(100, 700), QPoint(1000, 600)})
        EXPECT_EQ(seen.pixel(beyond), background) << "at " << beyond;
    game->point(1000, field::paddleRow2);
    EXPECT_TRUE(game->waitForPaddle(field::paddleRow2, 1000, 3)) << "the paddle under the pointer";
    game->point(300, field::paddleRow2);
    EXPECT_TRUE(game->waitForPaddle(field::paddleRow2, 300, 3));
}

TEST_P(OnADesktop, ClosedDuringPlayEndsWithExitCodeZero) {
    still();
    game->windows().requestClose(game->window());
    EXPECT_EQ(game->waitExit(20s), 0) << game->process().output();
}

// Opened again and again as a new user opens it, under window managers that say nothing of their
// frame, or build it after the first look, or take a move for the frame's, or draw a border of the
// client's own: each time the frame as it stands on the screen (the window manager's extents
// where it gives them, else the client's top-level window, border included) is centred in the
// work area within half a pixel, the field is painted and plays, and a close ends it with 0.
struct Reopened : ::testing::TestWithParam<Desktop> {
    XSession session{{.width = 1280, .height = 1024, .windowManager = WindowManager::Bare}};
    DesktopSession desktop{session, GetParam()};
    static constexpr int opens = 5;

    QRect seenFrame(const Game& game) const {
        const QRect client = game.client();
        if (const auto e = game.windows().frameExtents(game.window()))
            return client.adjusted(-e->left, -e->top, e->right, e->bottom);
        return game.windows().frame(game.window());
    }
    // The screen less the panels and trays the window manager keeps clear (_NET_WORKAREA).
    QRect workArea() const { return Windows(session.display()).workArea(); }
    // Twice the distance of the frame's centre from the work area's, so that half a pixel counts.
    QPoint offCentre(const QRect& frame) const {
        const QRect area = workArea();
        return {2 * frame.x() + frame.width() - (2 * area.x() + area.width()),
                2 * frame.y() + frame.height() - (2 * area.y() + area.height())};
    }
    // A close as the window manager's own button sends it, where it takes the request from a
    // pager, else what it would send.
    void close(Game& game) const {
        const auto supported = game.windows().netSupported();
        if (std::find(supported.begin(), supported.end(), "_NET_CLOSE_WINDOW") != supported.end())
            game.windows().requestClose(game.window());
        else
            game.windows().sendDeleteWindow(game.window());
    }
};

TEST_P(Reopened, CentredWithinHalfAPixelAtEveryOpenPaintedPlayedAndClosedWithZero) {
    if (!desktop.missing().empty()) GTEST_SKIP() << GetParam() << ": " << desktop.missing();
    std::ostringstream offs;
    for (int open = 1; open <= opens; ++open) {
        Game game{session, Edition::Two};
        const auto centred = [&] {
            const QPoint o = offCentre(seenFrame(game));
            return std::abs(o.x()) <= 1 && std::abs(o.y()) <= 1;
        };
        // Given the time a window manager that frames late takes; then it stays there.
        waitUntil(centred, 3s);
        const QRect client = game.windows().waitForStillClient(game.window());
        const QRect frame = seenFrame(game);
        const QPoint off = offCentre(frame);
        offs << " (" << off.x() / 2.0 << ", " << off.y() / 2.0 << ")";
        game.shot("open-" + std::to_string(open));
        EXPECT_EQ(client.size(), QSize(659, 548)) << "open " << open;
        EXPECT_TRUE(centred()) << "open " << open << ": client " << client << " frame " << frame
                               << " off by " << off.x() / 2.0 << ", " << off.y() / 2.0 << " px in "
                               << workArea();
        const QImage seen =
            game.waitForScreen([](const QImage& i) { return field::wallIs(i, field::yellow); });
        EXPECT_TRUE(field::wallIs(seen, field::yellow)) << "open " << open << ": the wall";
        game.point(200, field::paddleRow2);
        EXPECT_TRUE(game.waitForPaddle(field::paddleRow2, 200, 3)) << "open " << open;
        close(game);
        EXPECT_EQ(game.waitExit(20s), 0) << "open " << open << ": " << game.process().output();
    }
    std::cout << GetParam() << ": frame off centre by (x, y) px at each open:" << offs.str()
              << "\n";
}

std::string nameOf(const ::testing::TestParamInfo<Desktop>& info) {
    std::ostringstream name;
    name << info.param;
    std::string s = name.str();
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

constexpr Desktop framing[] = {Desktop::Awesome, Desktop::Xfwm4, Desktop::Xfwm4Composited,
                               Desktop::KwinX11, Desktop::MutterX11};
constexpr Desktop tiling[] = {Desktop::Bspwm, Desktop::Herbstluftwm, Desktop::Matchbox};
INSTANTIATE_TEST_SUITE_P(Desktops, Framed, ::testing::ValuesIn(framing), nameOf);
INSTANTIATE_TEST_SUITE_P(Desktops, Tiled, ::testing::ValuesIn(tiling), nameOf);
INSTANTIATE_TEST_SUITE_P(Framing, OnADesktop, ::testing::ValuesIn(framing), nameOf);
INSTANTIATE_TEST_SUITE_P(Tiling, OnADesktop, ::testing::ValuesIn(tiling), nameOf);
constexpr Desktop reopened[] = {Desktop::Fvwm3, Desktop::Jwm,    Desktop::Pekwm, Desktop::Ctwm,
                                Desktop::Dwm,   Desktop::Xmonad, Desktop::Cwm,   Desktop::Wmaker};
INSTANTIATE_TEST_SUITE_P(Desktops, Reopened, ::testing::ValuesIn(reopened), nameOf);
INSTANTIATE_TEST_SUITE_P(Framing, Reopened, ::testing::ValuesIn(framing), nameOf);

// Edition 1, which takes any size, fills the tile with its paddle and labels kept to the tile's
// bottom edge, and its paddle follows the pointer there.
struct Edition1Tiled : ::testing::TestWithParam<Desktop> {
    XSession session{{.width = 1280, .height = 1024, .windowManager = WindowManager::Bare}};
    DesktopSession desktop{session, GetParam()};
};

TEST_P(Edition1Tiled, KeepsItsPaddleToTheTilesBottomEdge) {
    if (!desktop.missing().empty()) GTEST_SKIP() << GetParam() << ": " << desktop.missing();
    Game game{session, Edition::One};
    const QRect tile = game.windows().waitForStillClient(game.window());
    ASSERT_GT(tile.height(), 900);
    const int row = field::paddleRow1(tile.height());
    for (int x : {300, 1000}) {
        game.point(x, row);
        EXPECT_TRUE(game.waitForPaddle(row, x, 3)) << "the paddle at the bottom, under x " << x;
    }
    game.shot("edition1-tiled");
}

INSTANTIATE_TEST_SUITE_P(Tiling, Edition1Tiled, ::testing::ValuesIn(tiling), nameOf);

// Another client tells the window, in a ConfigureNotify of its own making, that it is 159 x 90:
// nothing changes. The window keeps its size, the field is painted whole and the paddle follows
// the pointer across it.
struct ForgedSize : ::testing::TestWithParam<Edition> {
    XSession session{{.windowManager = WindowManager::Openbox}};
    Game game{session, GetParam()};
};

TEST_P(ForgedSize, ChangesNothing) {
    const QRect before = game.windows().waitForStillClient(game.window());
    const int row =
        GetParam() == Edition::Two ? field::paddleRow2 : field::paddleRow1(before.height());
    forgeConfigureNotify(session.display(), game.window(), QRect(before.topLeft(), QSize(159, 90)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(game.windows().waitForStillClient(game.window()), before);
    for (int x : {500, 120, 600}) {
        game.point(x, row);
        EXPECT_TRUE(game.waitForPaddle(row, x, 3)) << "the paddle under the pointer at " << x;
    }
    const QImage seen = game.grab();
    game.shot("after-forged-size");
    if (GetParam() == Edition::Two) {
        EXPECT_TRUE(field::wallIs(seen, field::yellow));
    }
}

INSTANTIATE_TEST_SUITE_P(Both, ForgedSize, ::testing::Values(Edition::Two, Edition::One),
                         [](const auto& info) {
                             return std::string(info.param == Edition::Two ? "Edition2"
                                                                           : "Edition1");
                         });

}  // namespace
