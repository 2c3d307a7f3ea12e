// The web host against a page that records what it is asked to do, on a clock of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "edition2/Program.h"
#include "toolkit/Keys.h"
#include "web/WebHost.h"

namespace {

class RecordedPage final : public web::Page {
public:
    void showWindow(int id, const web::WindowLook& look) override { shown.push_back({id, look}); }
    void hideWindow(int id) override { hidden.push_back(id); }
    void sizeWindow(int, host::PixelSize) override {}
    void beginBox(int, const host::PixelBox& box, host::Rgb) override { boxes.push_back(box); }
    void endBox(int) override {}
    void fill(const host::PixelBox&, tk::Colour) override {}
    void shape(const tk::Shape&, bool) override {}
    void text(const tk::Label& l) override { texts.push_back(l.caption()); }
    void button(const tk::CommandButton& b, const host::PixelBox&, bool pressed, bool) override {
        buttons.push_back(b.caption() + (pressed ? " pressed" : ""));
    }
    double now() override { return clockMs; }
    void armWake(double ms) override { wakeInMs = ms; }
    void requestFrame() override { ++framesAsked; }
    void ended(const std::string& program, const std::string& error) override {
        endedWith = program + (error.empty() ? "" : ": " + error);
    }

    struct Shown {
        int id;
        web::WindowLook look;
    };
    std::vector<Shown> shown;
    std::vector<int> hidden;
    std::vector<host::PixelBox> boxes;
    std::vector<std::string> texts, buttons;
    double clockMs = 1000;
    double wakeInMs = -1;
    int framesAsked = 0;
    std::string endedWith;
};

class WebHostTest : public ::testing::Test {
protected:
    WebHostTest() : host(app, page, "ZorviksTegulon"), program(app) {
        host.start(program.form1.form);
        host.paintFrame();
    }
    // Runs the page's timer as the browser would, `ms` late.
    void wakeLate(double ms) {
        ASSERT_GE(page.wakeInMs, 0);
        page.clockMs += page.wakeInMs + ms;
        host.wake();
    }
    int form1() const { return page.shown.at(0).id; }

    tk::Application app;
    RecordedPage page;
    web::WebHost host;
    edition2::Program program;
};

// At 15 twips a pixel, (10005 - 120) / 15 = 659 and (8625 - 405) / 15 = 548.
TEST_F(WebHostTest, ShowsForm1CentredAtItsHeldSizeAndPaintsItAll) {
    ASSERT_EQ(page.shown.size(), 1u);
    const web::WindowLook& look = page.shown[0].look;
    EXPECT_EQ(look.caption, program.form1.form.caption());
    // 10005 x 8625 twips outside, the toolkit's frame of 120 x 405 taken off.
    EXPECT_EQ(look.client, (host::PixelSize{659, 548}));
    EXPECT_TRUE(look.centred);
    EXPECT_FALSE(look.resizable);
    EXPECT_EQ(page.boxes.at(0), (host::PixelBox{0, 0, 659, 548}));
    EXPECT_NE(std::find(page.texts.begin(), page.texts.end(), "Score"), page.texts.end());
}

TEST_F(WebHostTest, TicksOnTheQuantumsDeadlinesAndAHiddenTabsLateWakesMergeWithNoBurst) {
    EXPECT_EQ(page.wakeInMs, 16);  // quantum 1 begins 15.625 ms after the start
    const float left = program.form1.Ball.left();
    // Rounding up and being half a millisecond late stay well inside a quantum of 15.625 ms, so
    // each wake finds one new quantum: 16.5 ms lies in the first, 32 ms in the second.
    for (int i = 0; i < 64; ++i) wakeLate(0.5);
    EXPECT_EQ(host.ticksRun(), 64);
    EXPECT_NE(program.form1.Ball.left(), left);
    // A hidden tab: the browser wakes the page a second late. Each timer ticks once for it.
    const float before = program.form1.Ball.left();
    // That second spans 64 quanta, yet the count may rise by one and the ball may move by 50 twips
    // at most.
    wakeLate(1000);
    EXPECT_EQ(host.ticksRun(), 65);
    EXPECT_NE(program.form1.Ball.left(), before);
    EXPECT_LE(std::abs(program.form1.Ball.left() - before), 50);
}

TEST_F(WebHostTest, AFingerSteersThePaddleWithNoButtonHeldAndPressesOnlyAButton) {
    const int interval = program.form1.tmrLeft.interval();
    host.pointer(form1(), web::PointerPhase::Down, tk::leftButton, tk::leftButton, 0, 100, 450,
                 true);
    host.pointer(form1(), web::PointerPhase::Move, 0, tk::leftButton, 0, 120, 450, true);
    // The paddle came under the finger, and the pace is as it was: no left button was held.
    const float centre = program.form1.Padle.left() + program.form1.Padle.width() / 2;
    // 120 pixels are 1800 twips; the centre may be off by 30 pixels, 450 twips.
    EXPECT_NEAR(centre, 120 * 15, 30 * 15);
    EXPECT_EQ(program.form1.tmrLeft.interval(), interval);
    host.pointer(form1(), web::PointerPhase::Up, tk::leftButton, 0, 0, 120, 450, true);
    EXPECT_FALSE(program.form1.form.formHasCapture());
}

TEST_F(WebHostTest, AFloodOfKeysIsHandledInFullAndPaintedOnceAFrame) {
    // R, Y and O each paint the wall anew; 300 of them before a frame paint it once.
    const int asked = page.framesAsked;
    page.boxes.clear();
    for (int i = 0; i < 100; ++i)
        for (const int key : {tk::key::r, tk::key::y, tk::key::o})
            EXPECT_TRUE(host.key(form1(), key, 0));
    EXPECT_TRUE(page.boxes.empty());
    EXPECT_EQ(page.framesAsked, asked + 1);
    EXPECT_EQ(program.form1.Alien(0).backColor(), tk::colour::orange);  // the last key's
    host.paintFrame();
    EXPECT_FALSE(page.boxes.empty());
    const std::size_t painted = page.boxes.size();
    host.paintFrame();  // nothing changed since: nothing painted
    EXPECT_EQ(page.boxes.size(), painted);
    // And the next change asks for the next frame.
    EXPECT_TRUE(host.key(form1(), tk::key::r, 0));
    EXPECT_EQ(page.framesAsked, asked + 2);
}

TEST_F(WebHostTest, ClosingTheLastWindowEndsTheProgramAndThePageIsTold) {
    host.closeRequested(form1());
    EXPECT_EQ(page.endedWith, "ZorviksTegulon");
    EXPECT_EQ(page.hidden, std::vector<int>{form1()});
    EXPECT_EQ(page.wakeInMs, -1);
    EXPECT_TRUE(host.hasEnded());
}

TEST_F(WebHostTest, AnErrorInAHandlerEndsTheProgramWithOneLine) {
    program.form1.form.onKeyDown = [](int, int) { throw std::invalid_argument("bad Interval"); };
    // The call returns true although the handler threw: the error reaches the page as text, not
    // the caller as an exception.
    EXPECT_TRUE(host.key(form1(), tk::key::p, 0));
    EXPECT_EQ(page.endedWith, "ZorviksTegulon: bad Interval");
    EXPECT_EQ(page.wakeInMs, -1);
    EXPECT_FALSE(host.key(form1(), tk::key::p, 0));  // its windows are gone
}

TEST_F(WebHostTest, GameOverShowsForm2AndAFingerOnEndEndsTheProgram) {
    program.form1.Lives.setCaption("-1");
    host.pointer(form1(), web::PointerPhase::Move, 0, 0, 0, 200, 400, false);  // the check runs
    ASSERT_EQ(page.shown.size(), 2u);
    EXPECT_EQ(page.hidden, std::vector<int>{form1()});
    const int form2 = page.shown[1].id;
    const tk::RectF end = program.form2.EXIT.bounds();
    const double x = (end.left + end.width / 2) / 15, y = (end.top + end.height / 2) / 15;
    host.pointer(form2, web::PointerPhase::Down, tk::leftButton, tk::leftButton, 0, x, y, true);
    host.paintFrame();
    EXPECT_EQ(page.buttons.back(), "END pressed");
    host.pointer(form2, web::PointerPhase::Up, tk::leftButton, 0, 0, x, y, true);
    EXPECT_EQ(page.endedWith, "ZorviksTegulon");
}

TEST_F(WebHostTest, AFingerBesideEndWithinAFingersSizePressesIt) {
    program.form1.Lives.setCaption("-1");
    host.pointer(form1(), web::PointerPhase::Move, 0, 0, 0, 200, 400, false);
    ASSERT_EQ(page.shown.size(), 2u);
    const int form2 = page.shown[1].id;
    const tk::RectF end = program.form2.EXIT.bounds();  // 113 x 49 pixels
    const double x = (end.left + end.width / 2) / 15, below = end.bottom() / 15 + 4;
    // 4 pixels below it: outside the button, and outside a 49-pixel finger's reach of it too.
    host.pointer(form2, web::PointerPhase::Down, tk::leftButton, tk::leftButton, 0, x, below, true,
                 49);
    host.pointer(form2, web::PointerPhase::Up, tk::leftButton, 0, 0, x, below, true, 49);
    EXPECT_EQ(page.endedWith, "");
    // Within a 64-pixel finger's reach (the page's 48 at three quarters of the size): pressed.
    host.pointer(form2, web::PointerPhase::Down, tk::leftButton, tk::leftButton, 0, x, below, true,
                 64);
    host.paintFrame();
    EXPECT_EQ(page.buttons.back(), "END pressed");
    host.pointer(form2, web::PointerPhase::Up, tk::leftButton, 0, 0, x, below, true, 64);
    EXPECT_EQ(page.endedWith, "ZorviksTegulon");
}

}  // namespace
