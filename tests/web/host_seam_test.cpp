// What every host shares: one call at a time into the toolkit, the clock, the boxes to paint, each
// form's view and the walk that paints it.

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Clock.h"
#include "host/ClockDriver.h"
#include "host/Delivery.h"
#include "host/FormView.h"
#include "host/Paint.h"
#include "host/PictureCache.h"
#include "host/PixelBoxes.h"
#include "toolkit/Form.h"
#include "toolkit/Keys.h"
#include "toolkit/Timer.h"

namespace {

TEST(Delivery, RunsACallRaisedInsideAHandlerAfterItWithTheClockCaughtUpOnce) {
    std::vector<std::string> log;
    host::Delivery* d = nullptr;
    host::Delivery delivery({{},
                             [&] { log.push_back("catch up"); },
                             [&] { log.push_back("settle"); },
                             [&](const std::string&) { log.push_back("failed"); }});
    d = &delivery;
    delivery.deliver([&] {
        log.push_back("show");
        d->deliver([&] { log.push_back("resize"); });  // waits for the show
        log.push_back("show ends");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"catch up", "show", "show ends", "resize", "settle"}));
}

// The player's input that waits goes before the ticks, and input a handler's Qt events queued
// goes before the call that waited behind it, and is not left behind when nothing else waits.
TEST(Delivery, HandsOverTheInputThatWaitsBeforeTheTicksAndBeforeEachCallThatWaited) {
    std::vector<std::string> log;
    std::vector<std::string> queued{"move"};
    host::Delivery* d = nullptr;
    host::Delivery delivery({[&] {
                                 const bool any = !queued.empty();
                                 for (const std::string& e : queued) log.push_back(e);
                                 queued.clear();
                                 return any;
                             },
                             [&] { log.push_back("tick"); },
                             [&] { log.push_back("settle"); },
                             {}});
    d = &delivery;
    delivery.deliver([&] {
        log.push_back("key");
        queued.push_back("press");
        d->deliver([&] { log.push_back("resize"); });
        log.push_back("key ends");
        queued.push_back("release");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"move", "tick", "key", "key ends", "press", "release",
                                             "resize", "settle"}));
    log.clear();
    delivery.deliver([&] { queued.push_back("move"); });
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "move", "settle"}));
}

TEST(Delivery, AThrowingHandlerIsReportedOnceAndNothingMoreIsDelivered) {
    std::vector<std::string> log;
    host::Delivery* d = nullptr;
    host::Delivery delivery({{},
                             {},
                             [&] { log.push_back("settle"); },
                             [&](const std::string& what) { log.push_back("failed: " + what); }});
    d = &delivery;
    delivery.deliver([&] {
        d->deliver([&] { log.push_back("never"); });
        throw std::invalid_argument("Interval out of range");
    });
    delivery.deliver([&] { log.push_back("never either"); });
    EXPECT_EQ(log, (std::vector<std::string>{"failed: Interval out of range"}));
    EXPECT_TRUE(delivery.hasFailed());
}

TEST(Clock, WakesAtTheStartOfTheDueQuantumRoundedUpToAWholeMillisecond) {
    EXPECT_EQ(host::nsPerQuantum, 15'625'000);
    EXPECT_EQ(host::quantumAt(15'624'999), 0);
    EXPECT_EQ(host::quantumAt(15'625'000), 1);
    EXPECT_EQ(host::msUntilQuantum(1, 0), 16);  // 15.625 ms: never early
    EXPECT_EQ(host::msUntilQuantum(2, 15'625'000), 16);
    EXPECT_EQ(host::msUntilQuantum(64, 999'000'000), 1);  // 1 ms left
    EXPECT_EQ(host::msUntilQuantum(3, 50'000'000), 0);    // already begun: at once
}

// A start however slow finds no tick due, and a wake-up however late runs each timer once.
TEST(ClockDriver, NothingRunsOrIsArmedBeforeItBeginsAndALateWakeRunsATimerOnce) {
    tk::TimerService timers;
    std::int64_t nowNs = 5'000'000'000, armedMs = -2;
    host::ClockDriver clock(timers,
                            {[&] { return nowNs; }, [&](std::int64_t ms) { armedMs = ms; }});
    tk::Timer timer(timers, "t", true, 1);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };

    nowNs += 1'000'000'000;  // the start takes a second
    EXPECT_FALSE(clock.catchUp());
    clock.reschedule();
    EXPECT_EQ(armedMs, -2);
    clock.begin();
    EXPECT_EQ(armedMs, 16);  // quantum 1, 15.625 ms on, rounded up
    EXPECT_TRUE(clock.isArmed());

    nowNs += 3'000'000'000;  // woken three seconds late: 192 quanta
    clock.woken();
    EXPECT_FALSE(clock.isArmed());
    EXPECT_TRUE(clock.catchUp());
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(clock.wakesWithinAQuantum());
    clock.reschedule();
    EXPECT_EQ(armedMs, 16);

    timer.setEnabled(false);
    clock.reschedule();
    EXPECT_EQ(armedMs, -1);
    EXPECT_FALSE(clock.isArmed());
}

TEST(PixelBoxes, ADirtyBoxIsRoundedOutwardsByAPixelAndClampedToTheWindow) {
    const host::PixelSize window{100, 50};
    EXPECT_EQ(host::dirtyPixels({150, 150, 150, 150}, window), (host::PixelBox{9, 9, 21, 21}));
    EXPECT_EQ(host::dirtyPixels({7, 7, 1, 1}, window), (host::PixelBox{-1, -1, 2, 2}));
    // A huge ball, and one sized negative: clamped, and the sides taken in order.
    EXPECT_EQ(host::dirtyPixels({0, 0, 16777216, 16777216}, window),
              (host::PixelBox{-1, -1, 101, 51}));
    EXPECT_EQ(host::dirtyPixels({300, 300, -150, -150}, window), (host::PixelBox{9, 9, 21, 21}));
}

TEST(PixelBoxes, OverlappingBoxesArePaintedAsOneAndFarApartOnesEachOnTheirOwn) {
    host::ChangedBoxes boxes;
    boxes.add({10, 10, 20, 20});  // the ball's old box
    boxes.add({13, 13, 23, 23});  // and its new one
    boxes.add({14, 14, 16, 16});  // inside one already there
    boxes.add({5, 5, 5, 9});      // empty
    EXPECT_EQ(boxes.take(), (std::vector<host::PixelBox>{{10, 10, 23, 23}}));
    EXPECT_TRUE(boxes.isEmpty());
    boxes.add({0, 0, 10, 10});        // a brick
    boxes.add({200, 300, 210, 310});  // the score, far off
    EXPECT_EQ(boxes.take(), (std::vector<host::PixelBox>{{0, 0, 10, 10}, {200, 300, 210, 310}}));
}

TEST(PictureCache, KeepsPicturesUntilItsBudgetIsSpentThenMakesThemAfresh) {
    host::PictureCache<int, std::string> cache(10);
    int made = 0;
    const auto find = [&](int key) {
        return cache.find(
            key, [&] { return std::string(4, char('a' + made++)); },
            [](const std::string& s) { return s.size(); });
    };
    EXPECT_EQ(find(1), "aaaa");
    EXPECT_EQ(find(1), "aaaa");  // kept, not made again
    find(2);
    find(3);  // 12 bytes now: over the budget
    EXPECT_EQ(made, 3);
    EXPECT_EQ(find(1), "aaaa");  // still kept: only a new picture makes room
    EXPECT_EQ(find(4), "dddd");  // all forgotten before it is made
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(find(1), "eeee");
}

// A form of 100 x 100 pixels that starts centred, with a command button at 10, 10.
struct ViewedForm {
    tk::Application app;
    tk::Form form{app, "F", "Test", 1500, 1500, {false, tk::StartPosition::CenterScreen}};
    tk::CommandButton& end = form.addCommandButton("End", {150, 150, 600, 300}, "END", tk::Font{});
    host::FormView view{form};
};

TEST(FormView, ShowsCentredTheFirstTimeOnlyFollowsTheModelsSizeAndForgetsAllWhenHidden) {
    using S = host::FormView::Step;
    ViewedForm f;
    EXPECT_EQ(f.view.follow().what, S::Keep);
    f.form.show();
    const S shown = f.view.follow();
    EXPECT_EQ(shown.what, S::Show);
    EXPECT_TRUE(shown.centre);
    EXPECT_EQ(shown.size, (host::PixelSize{100, 100}));
    f.view.invalidate({150, 150, 150, 150});
    EXPECT_EQ(f.view.follow().what, S::Keep);
    EXPECT_EQ(f.view.takeChanges(), (std::vector<host::PixelBox>{{9, 9, 21, 21}}));

    f.form.setWidth(3000 + tk::Form::frameWidth);
    const S sized = f.view.follow();
    EXPECT_EQ(sized.what, S::Resize);
    EXPECT_EQ(sized.size, (host::PixelSize{200, 100}));

    f.view.pointer(host::InputEvent::Kind::Press, tk::leftButton, tk::leftButton, 300, 300);
    f.form.hide();
    EXPECT_EQ(f.view.follow().what, S::Hide);
    EXPECT_FALSE(f.view.hasChanges());
    EXPECT_EQ(f.view.pressed(), nullptr);
    f.view.invalidate({150, 150, 150, 150});  // hidden: nothing to paint
    EXPECT_FALSE(f.view.hasChanges());
    f.form.show();
    EXPECT_FALSE(f.view.follow().centre);  // shown again where the player left it
}

TEST(FormView, AButtonShowsPushedInWhileTheLeftButtonThatPressedItHolds) {
    using K = host::InputEvent::Kind;
    ViewedForm f;
    f.form.show();
    f.view.follow();
    constexpr int left = tk::leftButton, right = tk::rightButton;
    const struct {
        const char* what;
        K kind;
        int button, buttons;
        float x, y;
        bool pressed;
    } steps[] = {
        {"the right button on it", K::Press, right, right, 300, 300, false},
        {"released", K::Release, right, 0, 300, 300, false},
        {"the left button on it", K::Press, left, left, 300, 300, true},
        {"moved off it, held", K::Move, 0, left, 1200, 1200, true},
        {"the right button too", K::Press, right, left | right, 1200, 1200, true},
        {"the right let go", K::Release, right, left, 1200, 1200, true},
        {"a move with none held: the release never came", K::Move, 0, 0, 1200, 1200, false},
        {"the left button off it", K::Press, left, left, 1200, 1200, false},
    };
    for (const auto& s : steps) {
        const bool was = f.view.pressed() != nullptr;
        f.view.takeChanges();
        f.view.pointer(s.kind, s.button, s.buttons, s.x, s.y);
        EXPECT_EQ(f.view.pressed(), s.pressed ? &f.end : nullptr) << s.what;
        // Pushed in or out, the button is painted again.
        EXPECT_EQ(f.view.hasChanges(), was != s.pressed) << s.what;
    }
}

TEST(FormView, PastAFewHundredBoxesWithNoPaintBetweenTheWholeWindowIsPainted) {
    ViewedForm f;
    f.form.show();
    f.view.follow();
    for (int i = 0; i < 600; ++i) f.view.invalidate({float(i % 90) * 15, 1200, 15, 15});
    EXPECT_EQ(f.view.takeChanges(), (std::vector<host::PixelBox>{{0, 0, 100, 100}}));
    f.view.invalidate({150, 150, 150, 150});  // counted afresh after the paint
    EXPECT_EQ(f.view.takeChanges(), (std::vector<host::PixelBox>{{9, 9, 21, 21}}));
}

// What a canvas is asked to draw, one line a call.
struct RecordedCanvas final : host::Canvas {
    std::vector<std::string> calls;
    void fill(const host::PixelBox& b, tk::Colour c) override {
        char line[64];
        std::snprintf(line, sizeof line, "fill %d,%d-%d,%d %08X", b.left, b.top, b.right, b.bottom,
                      c);
        calls.emplace_back(line);
    }
    void shape(const tk::Shape& s, bool bare) override {
        calls.push_back(s.name() + (bare ? " bare" : ""));
    }
    void text(const tk::Label& l) override { calls.push_back(l.name()); }
    void button(const tk::CommandButton& b, const host::PixelBox& box, bool pressed,
                bool focused) override {
        calls.push_back(b.name() + " " + std::to_string(box.left) + "," + std::to_string(box.top) +
                        "-" + std::to_string(box.right) + "," + std::to_string(box.bottom) +
                        (pressed ? " pressed" : "") + (focused ? " focused" : ""));
    }
};

// Only what meets the box, back to front: the labels and shapes, then the child windows. Only the
// first control met lies on the bare background; a shape with no width draws nothing, but is met.
TEST(Paint, DrawsWhatMeetsTheBoxBackToFrontByKind) {
    ViewedForm f;
    f.form.addLabel("Score", {0, 900, 600, 300}, "0", tk::Font{});
    f.form.addShape("Ball", {750, 1050, 150, 150}, tk::ShapeKind::Circle);   // behind the label
    f.form.addShape("Dot", {1200, 1200, 0, 150}, tk::ShapeKind::Rectangle);  // behind the ball
    f.form.addPictureBox("Field", {750, 0, 600, 600}, 0x00FF00);
    const host::PixelSize size{100, 100};
    const auto paint = [&](const host::PixelBox& box, const tk::CommandButton* pressed) {
        RecordedCanvas canvas;
        host::paintControls(canvas, f.form, box, size, pressed);
        return canvas.calls;
    };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(paint({0, 0, 100, 100}, nullptr),
              (Calls{"Ball", "Score", "fill 50,0-90,40 80000006", "fill 51,1-89,39 0000FF00",
                     "End 10,10-50,30 focused"}));
    EXPECT_EQ(paint({52, 72, 58, 78}, nullptr), (Calls{"Ball bare"}));
    EXPECT_EQ(paint({15, 15, 20, 20}, &f.end), (Calls{"End 10,10-50,30 pressed focused"}));
    EXPECT_EQ(paint({92, 92, 100, 100}, nullptr), Calls{});
}

}  // namespace
