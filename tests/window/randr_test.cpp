// The screen shrinks under edition 2 while it plays (RandR, 1280x1024 to 800x600): the framed
// window, which would fit, is put wholly on the screen again, centred. Xvfb's RandR has one size,
// so the screen here is a nested server's (Xephyr), with no window manager (which leaves the
// window where it was, its paddle and labels off the screen) and with openbox (which moves it on).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Desktops.h"
#include "Driver.h"

namespace {

using namespace xdriver;

bool onPath(const char* program) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

class ShrinkingScreen : public ::testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override {
        if (!onPath("Xephyr") || !onPath("xrandr")) GTEST_SKIP() << "Xephyr or xrandr missing";
        nested.emplace(session, GetParam());
        windows.emplace(nested->display());
        game.emplace(session.start({program(Edition::Two).path}, nested->environment(), "game"));
        const auto id = windows->waitFor({program(Edition::Two).caption, ""}, 60s);
        ASSERT_TRUE(id) << game->output();
        window = *id;
    }

    void TearDown() override {
        game.reset();
        windows.reset();
        nested.reset();
    }

    QRect frame() const {
        const QRect client = windows->client(window);
        const auto e = windows->frameExtents(window).value_or(FrameExtents{});
        return client.adjusted(-e.left, -e.top, e.right, e.bottom);
    }
    bool centredOn(QSize screen) const {
        const QRect f = frame();
        return std::abs(2 * f.x() + f.width() - screen.width()) <= 2 &&
               std::abs(2 * f.y() + f.height() - screen.height()) <= 2;
    }

    XSession session{{.width = 1600, .height = 1200, .windowManager = WindowManager::Bare}};
    std::optional<NestedScreen> nested;
    std::optional<Windows> windows;
    std::optional<Process> game;
    WindowId window = 0;
};

TEST_P(ShrinkingScreen, PutsTheFramedWindowWhollyOnTheSmallerScreenCentred) {
    ASSERT_TRUE(waitUntil([&] { return centredOn({1280, 1024}); }, 10s)) << frame();
    windows->waitForStillClient(window);
    Process xrandr = session.start({"xrandr", "-s", "800x600"}, nested->environment(), "xrandr");
    ASSERT_EQ(xrandr.waitExit(10s), 0) << xrandr.output();
    EXPECT_TRUE(waitUntil(
        [&] {
            return centredOn({800, 600});
        },
        10s))
        << "frame " << frame() << " on 800x600";
    EXPECT_TRUE(QRect(0, 0, 800, 600).contains(frame())) << frame();
    EXPECT_EQ(windows->waitForStillClient(window).size(), QSize(659, 548));
    EXPECT_TRUE(game->running()) << game->output();
}

INSTANTIATE_TEST_SUITE_P(Nested, ShrinkingScreen,
                         ::testing::Values(WindowManager::Bare, WindowManager::Openbox),
                         [](const auto& info) {
                             return std::string(info.param == WindowManager::Bare ? "Bare"
                                                                                  : "Openbox");
                         });

}  // namespace
