// Pointer moves as the window system hands them to a real window: those taken in one pass of the
// event loop merge into the last, nothing is reordered, and a move with no button held ends a
// capture whose release never came.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "qt/run/Host.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A 400 x 300 pixel form with a label over its right half; every move that reaches the form
// and every key is logged.
struct WindowSystemMoves : ::testing::Test {
    tk::Application app;
    qt::Host host{app, {"Moves", "1.00"}};
    tk::Form form{app, "Form1", "Moves", 6000, 4500};
    tk::Label& label = form.addLabel("Label", {3000, 0, 3000, 4500}, "label", tk::Font{});
    std::vector<std::string> log;
    QWidget* widget = nullptr;
    QWindow* window = nullptr;
    int time = 0;

    void SetUp() override {
        form.onMouseMove = [this](int buttons, int shift, float x, float y) {
            log.push_back("move " + std::to_string(buttons) + " " + std::to_string(shift) + " " +
                          std::to_string(int(x)) + "," + std::to_string(int(y)));
        };
        form.onKeyDown = [this](int keyCode, int) {
            log.push_back("key " + std::to_string(keyCode));
        };
        host.start(form);
        widget = host.window(form);
        ASSERT_NE(widget, nullptr);
        window = widget->windowHandle();
        ASSERT_NE(window, nullptr);
    }

    // As the window system hands an event over, at a pixel of the client area.
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::MouseButton button,
              Qt::KeyboardModifiers modifiers = {}) {
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), buttons, button, type, modifiers,
                            time += 10);
    }
    void move(QPointF at, Qt::MouseButtons buttons = {}, Qt::KeyboardModifiers modifiers = {}) {
        send(QEvent::MouseMove, at, buttons, Qt::NoButton, modifiers);
    }
    // The rest of the pass: the loop takes up what it posted.
    void endOfPass() { QCoreApplication::processEvents(); }
};

TEST_F(WindowSystemMoves, ThoseTakenInOnePassReachTheFormAsTheLastOfThem) {
    for (int x = 10; x <= 100; x += 10) move({double(x), 20});
    EXPECT_THAT(log, IsEmpty()) << "held until the loop has taken every event waiting";
    endOfPass();
    EXPECT_THAT(log, ElementsAre("move 0 0 1500,300"));

    log.clear();
    move({40, 30});
    endOfPass();
    move({50, 30});
    endOfPass();
    EXPECT_THAT(log, ElementsAre("move 0 0 600,450", "move 0 0 750,450")) << "one a pass";
}

TEST_F(WindowSystemMoves, OtherButtonsOrModifiersAndEveryOtherEventTakeTheHeldMoveFirst) {
    move({10, 20});
    move({20, 20}, {}, Qt::ShiftModifier);  // other modifiers: the first goes as it was
    move({30, 20}, {}, Qt::ShiftModifier);
    QTest::keyClick(widget, Qt::Key_O);  // a key comes after the moves before it
    move({40, 20});
    send(QEvent::MouseButtonPress, {40, 20}, Qt::LeftButton, Qt::LeftButton);
    move({50, 20}, Qt::LeftButton);
    move({60, 20}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {60, 20}, Qt::NoButton, Qt::LeftButton);
    endOfPass();
    EXPECT_THAT(log, ElementsAre("move 0 0 150,300", "move 0 1 450,300", "key 79",
                                 "move 0 0 600,300", "move 1 0 900,300"));
}

// The window was unmapped mid-drag: the release went to nobody. The next move, with no button
// held, finds the capture over and goes where the pointer is: over the label, to the label.
TEST_F(WindowSystemMoves, MoveWithNoButtonHeldEndsACaptureWhoseReleaseNeverCame) {
    move({50, 50});
    endOfPass();
    log.clear();
    send(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    move({250, 50}, Qt::LeftButton);  // captured: over the label, still to the form
    endOfPass();
    move({260, 50});  // the release was lost
    endOfPass();
    move({100, 50});
    endOfPass();
    EXPECT_THAT(log, ElementsAre("move 1 0 3750,750", "move 0 0 1500,750"));
    EXPECT_FALSE(form.formHasCapture());
}

// The program wakes 150 ms late, ten quanta, with a move waiting: the move goes first, then each
// timer that fell due ticks once, as the desktop keeps one pending tick a timer.
TEST_F(WindowSystemMoves, ALateWakeUpHandsOverTheQueuedInputFirstThenTicksEachDueTimerOnce) {
    tk::Timer& fast = form.addTimer("tmrFast", true, 1);   // every quantum
    tk::Timer& slow = form.addTimer("tmrSlow", true, 50);  // every fourth
    fast.onTimer = [this] { log.push_back("fast"); };
    slow.onTimer = [this] { log.push_back("slow"); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() >= 3; }));  // the clock runs
    QTest::qWait(100);
    log.clear();
    move({10, 20});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a long paint, a stop
    endOfPass();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "move 0 0 150,300");
    const std::vector<std::string> onWaking(log.begin(), log.end());
    EXPECT_THAT(onWaking, ElementsAre("move 0 0 150,300", "fast", "slow"));
}

}  // namespace
