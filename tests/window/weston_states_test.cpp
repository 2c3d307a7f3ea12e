// Both programs on Wayland, natively, under weston, the compositor that holds clients to the
// protocol: weston's X11 backend on a private Xvfb, so that the pointer can reach Qt's own title
// bar. What each program tells the compositor is read from its WAYLAND_DEBUG trace: the app_id,
// and for edition 2 a fixed size; edition 2's maximise button, which Qt draws whatever the size
// hints say, is pressed, and the field stays where it is and the program plays on.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "Driver.h"

namespace {

using namespace xdriver;

// A brick's colours: yellow, then orange and red as the ball hits it. Nothing else on weston's
// screen has them.
bool brickColour(QRgb c) {
    c &= 0xffffff;
    return c == 0xffff00 || c == 0xff8000 || c == 0xff0000;
}

// Qt's title bar on Wayland (its "bradient" decoration): a border of 3 pixels and a caption bar
// of 30 above the client area; 18-pixel buttons, 5 apart, centred in the caption bar, at the
// right: close, then maximise, then minimise.
constexpr QPoint clientInFrame(3, 30);
QPoint buttonCentre(int frameWidth, int fromRight) {
    return {frameWidth - 18 * fromRight - 5 * (fromRight + 1) + 9, 15};
}

// The lines a program wrote that are not its WAYLAND_DEBUG trace (those begin with "[").
std::string ownLines(const std::string& output) {
    std::istringstream in(output);
    std::string line, own;
    while (std::getline(in, line))
        if (!line.empty() && line.front() != '[') own += line + "\n";
    return own;
}

bool has(const std::string& output, const std::string& what) {
    return output.find(what) != std::string::npos;
}

class OnWeston : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer off weston's window to begin with, so that it enters the window when it
        // is moved there: weston's X11 backend hears of a pointer inside only as it enters.
        input.moveTo({1270, 1010});
        weston.emplace(session, "test");
        ASSERT_TRUE(weston->ready());
    }

    // On the compositor, with nothing that would send it to X11: Wayland is the program's to
    // choose, as on a Wayland desktop.
    Process start(Edition edition) {
        Environment env = weston->clientEnvironment();
        env["WAYLAND_DEBUG"] = "1";
        // Under the sanitizers: what Qt's Wayland platform and Mesa keep until exit is told from
        // a leak of ours by the whole stack (tools/lsan.supp), which only a full unwind gives.
        if (const auto asan = session.environment()["ASAN_OPTIONS"])
            env["ASAN_OPTIONS"] = *asan + ":fast_unwind_on_malloc=0";
        return session.start({program(edition).path}, env, "game");
    }

    // The client area's corner on the screen: Alien(0), the top row's first brick, is the first
    // brick colour on it (its border of one pixel inside the brick's box at 600, 840 twips), in
    // whichever colour the ball has left it.
    std::optional<QPoint> field() const {
        const QImage screen = grabScreen(session.display());
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (brickColour(screen.pixel(x, y)))
                    return QPoint(x, y) - QPoint(px(600) + 1, px(840) + 1);
        return std::nullopt;
    }

    // The pointer to `at`, moved again by a pixel until the compositor has told the program of
    // it: a new window opens with an animation, and a pointer that came before it ended may be
    // given to no surface until it moves. Qt's title bar takes a press only where it was told the
    // pointer is.
    void pointAt(Process& game, QPoint at) {
        const std::size_t before = game.output().size();
        int nudge = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                input.moveTo(at + QPoint(nudge++ % 2, 0));
                return traceHas(game.output(), "wl_pointer", "motion", false, before);
            },
            10s, 100ms))
            << "the pointer never reached the window";
        input.moveTo(at);
    }

    XSession session{{.windowManager = WindowManager::Bare}};
    XInput input{session};
    std::optional<Weston> weston;
};

TEST_F(OnWeston, Edition2PublishesAFixedSizeAndTurnsBackItsMaximiseButton) {
    Process game = start(Edition::Two);
    std::optional<QPoint> corner;
    ASSERT_TRUE(waitUntil([&] { return (corner = field()).has_value(); }, 20s)) << game.output();
    const std::string shown = game.output();
    EXPECT_TRUE(has(shown, "set_app_id(\"io.github.tegulon.ZorviksTegulon\")"));
    EXPECT_TRUE(has(shown, "set_min_size(659, 548)"));
    EXPECT_TRUE(has(shown, "set_max_size(659, 548)"));

    const QPoint frame = *corner - clientInFrame;
    const int frameWidth = 659 + 2 * clientInFrame.x();
    pointAt(game, frame + buttonCentre(frameWidth, 2));
    input.click(1);
    // The compositor maximises it, and it asks to be put back at once.
    EXPECT_TRUE(waitUntil([&] { return has(game.output(), "unset_maximized()"); }))
        << "the maximise button was not pressed";
    EXPECT_TRUE(waitUntil([&] { return field() == corner; })) << "the field left its place";
    EXPECT_TRUE(game.running()) << ownLines(game.output());
    EXPECT_FALSE(has(game.output(), "error")) << ownLines(game.output());

    pointAt(game, frame + buttonCentre(frameWidth, 1));
    input.click(1);
    EXPECT_EQ(game.waitExit(10s), 0) << ownLines(game.output());
    EXPECT_EQ(ownLines(game.output()), "") << "no warnings";
}

TEST_F(OnWeston, Edition1StaysResizableUnderItsOwnName) {
    Process game = start(Edition::One);
    ASSERT_TRUE(waitUntil([&] { return has(game.output(), "set_app_id("); }, 20s)) << game.output();
    ASSERT_TRUE(waitUntil([&] { return has(game.output(), "ack_configure("); }, 20s));
    const std::string shown = game.output();
    EXPECT_TRUE(has(shown, "set_app_id(\"io.github.tegulon.Tegulon\")"));
    EXPECT_TRUE(has(shown, "set_max_size(0, 0)")) << "no limit on its size";
    EXPECT_TRUE(game.running());
    EXPECT_EQ(ownLines(shown), "") << "no warnings";
}

}  // namespace
