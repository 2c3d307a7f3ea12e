// Edition 1 in a real window, under openbox unless said otherwise: its paddle follows the
// pointer over the wall too, the paddle and the labels keep to the bottom edge however the window
// is sized, and it has neither pause nor colour keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "Driver.h"

namespace {

using namespace xdriver;
using namespace xdriver::field;

constexpr double paddleStep1 = 1215 / 2.0 / 15;  // half the paddle: 607.5 twips, 40.5 px

// The paddle follows the pointer over the wall on its row 1400 twips above the bottom edge, and
// "Mistakes :" (at 7440 twips, 121 px wide) stands 1000 twips above it, with bare field above.
void expectKeptToTheBottomEdge(Game& game, int clientHeight, int x) {
    game.point(x, 150);
    EXPECT_TRUE(game.waitForPaddle(paddleRow1(clientHeight), x))
        << "client height " << clientHeight;
    const QImage shot = game.grab();
    const int top = labelTop1(clientHeight);
    EXPECT_GT(darkCount(shot, {496, top, 150, 25}), 30) << "the label's text in its band";
    EXPECT_EQ(darkCount(shot, {496, top - 28, 150, 26}), 0) << "nothing above the label";
}

struct Edition1UnderOpenbox : ::testing::Test {
    XSession session{{.windowManager = WindowManager::Openbox}};
    Game game{session, Edition::One};
    const Windows& windows = game.windows();

    QRect still() { return windows.waitForStillClient(game.window()); }
    int paddleRow() { return paddleRow1(still().height()); }

    bool ballMoves() {
        std::optional<QPoint> first;
        return waitUntil([&] {
            const auto now = game.ball();
            if (!first) first = now;
            return now && first && *now != *first;
        });
    }
    // The top row's bricks, Block(0), (2), (5), (8) and (10), 735 x 255 twips from 720 + 720 k.
    std::vector<QRgb> topRow() {
        const QImage client = game.grab();
        std::vector<QRgb> out;
        for (int k : {0, 2, 5, 8, 10}) out.push_back(client.pixel(px(720 + 720 * k + 367), 56));
        return out;
    }
};

TEST_F(Edition1UnderOpenbox, ShowsForm1AtTheLayoutsClientSizeAndPlaysAtOnce) {
    EXPECT_EQ(windows.title(game.window()), "Form1");
    EXPECT_EQ(still().size(), QSize(659, 490));
    EXPECT_TRUE(ballMoves());
}

TEST_F(Edition1UnderOpenbox, HasNoPauseAndNoColourKeys) {
    std::vector<QRgb> before;
    ASSERT_TRUE(waitUntil([&] {  // painted: no brick of the top row is black
        before = topRow();
        return std::find(before.begin(), before.end(), qRgb(0, 0, 0)) == before.end();
    }));
    game.input().setNumLock(true);
    game.point(150, 150);
    ASSERT_TRUE(game.waitForPaddle(paddleRow(), 150));
    game.keys({"p", "r", "o"});
    // A keypad step after them: once it shows, those keys have had their say.
    game.key("KP_4");
    ASSERT_TRUE(game.waitForPaddle(paddleRow(), int(150 - paddleStep1)));
    EXPECT_TRUE(ballMoves()) << "after P";
    EXPECT_EQ(topRow(), before) << "after R and O";
}

TEST_F(Edition1UnderOpenbox, KeypadStepsThePaddleHalfItsWidth) {
    game.input().setNumLock(true);
    const int row = paddleRow();
    game.point(150, 150);  // over the wall: its bricks are shapes, the moves reach the field
    ASSERT_TRUE(game.waitForPaddle(row, 150));
    game.key("KP_4");
    EXPECT_TRUE(game.waitForPaddle(row, int(150 - paddleStep1)));
    game.keys({"KP_6", "KP_6"});
    EXPECT_TRUE(game.waitForPaddle(row, int(150 + paddleStep1)));
}

TEST_F(Edition1UnderOpenbox, PointerOverALabelLeavesThePaddle) {
    game.input().setNumLock(true);
    const int row = paddleRow();
    game.point(190, 150);
    ASSERT_TRUE(game.waitForPaddle(row, 190));
    game.point(540, 462);  // "Mistakes :"
    game.point(560, 463);
    // A keypad step after them shows where they left the paddle: still at 190.
    game.key("KP_4");
    EXPECT_TRUE(game.waitForPaddle(row, int(190 - paddleStep1)));
    game.shot("pointer-over-label");
}

// Sized by a frame drag, maximised, restored and brought back from minimised, the window keeps
// the paddle 1400 twips and the labels 1000 twips above its bottom edge.
TEST_F(Edition1UnderOpenbox, PaddleAndLabelsKeepToTheBottomEdgeHoweverTheWindowIsSized) {
    const WindowId id = game.window();
    const QRect start = still();
    const struct {
        const char* what;
        std::function<void()> act;
        std::optional<QSize> size;  // the client size it must then have
    } cases[] = {
        {"at-start", [] {}, QSize(659, 490)},
        {"after-frame-drag", [&] { game.dragFrameCorner(120, 90); }, start.size() + QSize(120, 90)},
        {"maximised",
         [&] {
             windows.requestState(id, StateAction::Add, "_NET_WM_STATE_MAXIMIZED_VERT",
                                  "_NET_WM_STATE_MAXIMIZED_HORZ");
         },
         std::nullopt},
        {"restored",
         [&] {
             windows.requestState(id, StateAction::Remove, "_NET_WM_STATE_MAXIMIZED_VERT",
                                  "_NET_WM_STATE_MAXIMIZED_HORZ");
         },
         start.size() + QSize(120, 90)},
        {"back-from-minimised",
         [&] {
             windows.iconify(id);
             waitUntil([&] { return windows.minimised(id); });
             windows.requestActivate(id);
             waitUntil([&] { return windows.viewable(id); });
         },
         start.size() + QSize(120, 90)},
    };
    int x = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        const QRect client = still();
        if (c.size) {
            EXPECT_EQ(client.size(), *c.size);
        } else {
            EXPECT_GT(client.width(), start.width() + 200) << "maximised";
        }
        x += 50;
        expectKeptToTheBottomEdge(game, client.height(), x);
        game.shot(c.what);
    }
}

TEST_F(Edition1UnderOpenbox, ClosedThroughItsFrameEndsWithExitCodeZero) {
    windows.requestClose(game.window());
    EXPECT_EQ(game.waitExit(20s), 0) << game.process().output();
}

// With no window manager another program's resize is carried out as asked; i3 tiles the window
// over the whole screen.
struct Edition1Unframed : ::testing::TestWithParam<WindowManager> {
    XSession session{{.windowManager = GetParam()}};
    Game game{session, Edition::One};
};

TEST_P(Edition1Unframed, KeepsPaddleAndLabelsToTheBottomEdgeOfTheSizeItIsGiven) {
    if (GetParam() == WindowManager::Bare) {
        game.windows().resize(game.window(), {800, 600});
        EXPECT_EQ(game.windows().waitForStillClient(game.window()).size(), QSize(800, 600));
    }
    const QRect client = game.windows().waitForStillClient(game.window());
    expectKeptToTheBottomEdge(game, client.height(), 300);
    game.shot("sized");
}

INSTANTIATE_TEST_SUITE_P(Bare, Edition1Unframed, ::testing::Values(WindowManager::Bare));
INSTANTIATE_TEST_SUITE_P(I3, Edition1Unframed, ::testing::Values(WindowManager::I3));

TEST(BothEditions, PlayBesideEachOther) {
    XSession session{{.width = 1600, .height = 1200, .windowManager = WindowManager::Openbox}};
    Game two(session, Edition::Two);
    Game one(session, Edition::One);
    for (Game* game : {&two, &one}) {
        std::optional<QPoint> first;
        EXPECT_TRUE(waitUntil([&] {
            const auto now = game->ball();
            if (!first) first = now;
            return now && first && *now != *first;
        })) << game->windows().title(game->window());
    }
    two.shot("both");
}

}  // namespace
