// Forms: outer size, Resize and its nesting, minimising, Show and Hide, closing and ending.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Keys.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps what the observer is told as text, in the order it arrives, so that one ordered comparison
// checks both which notices came and their sequence.
struct Recorder : tk::FormObserver {
    std::vector<std::string> events;
    void formShown(tk::Form& f) override { events.push_back("shown " + f.name()); }
    void formHidden(tk::Form& f) override { events.push_back("hidden " + f.name()); }
    void formResized(tk::Form& f) override { events.push_back("resized " + f.name()); }
    void programEnded() override { events.push_back("ended"); }
};

// A form of 4800 x 3600 twips outside whose Load and Resize log what they see.
class FormTest : public ::testing::Test {
protected:
    // The observer is set before any test runs, so the notice of the first show is caught. A Load
    // that ran after the form became visible would log "load, visible" and so fail the tests that
    // expect plain "load".
    FormTest() {
        app.setObserver(&observer);
        form.onLoad = [this] { log.push_back(form.isVisible() ? "load, visible" : "load"); };
        form.onResize = [this] { log.push_back("resize " + size()); };
    }

    // Outer size in whole twips as text, for instance "4800x3600". It is read when Resize runs, so
    // the log holds the size the handler saw and not the final one.
    std::string size() const {
        return std::to_string(int(form.width())) + "x" + std::to_string(int(form.height()));
    }

    // Declared before app, which is given its address, and so destroyed after it.
    Recorder observer;
    tk::Application app;
    tk::Form form{app, "Form1", "Test", 4680, 3195};
    std::vector<std::string> log;
};

// Resizing goes through the outer size and the client area follows: a width of 6000 leaves 5880
// inside the frame, and a height of 5000 leaves 4595.
TEST_F(FormTest, OuterSizeIsTheClientAreaPlusTheFrame) {
    EXPECT_EQ(form.width(), 4680 + 120);
    EXPECT_EQ(form.height(), 3195 + 405);
    form.setWidth(6000);
    form.setHeight(5000);
    EXPECT_EQ(form.clientWidth(), 6000 - 120);
    EXPECT_EQ(form.clientHeight(), 5000 - 405);
    EXPECT_EQ(form.width(), 6000);
    EXPECT_EQ(form.height(), 5000);
}

// Load must run while the form is still invisible, and the one Resize after it reports the initial
// outer size. Hiding does not unload, so the show after it has no Load to repeat.
TEST_F(FormTest, FirstShowLoadsBeforeShowingThenResizesAndLaterShowsRaiseNothing) {
    form.show();
    EXPECT_THAT(log, ElementsAre("load", "resize 4800x3600"));
    EXPECT_THAT(observer.events, ElementsAre("shown Form1"));
    EXPECT_TRUE(form.isLoaded());
    EXPECT_TRUE(form.isVisible());

    log.clear();
    form.show();  // already showing
    form.hide();
    EXPECT_TRUE(form.isLoaded());
    form.show();  // shown again after hiding
    EXPECT_THAT(log, IsEmpty());
    EXPECT_TRUE(form.isVisible());
}

// Resize is nested in the setter call and not queued until the key handler returns. That is why
// the first entry still has the old height, 6000x3600. Setting a side to the value it already has
// raises nothing, so four calls give two events.
TEST_F(FormTest, SizeChangeRaisesResizeAtOnceInsideTheRunningHandler) {
    form.show();
    log.clear();
    observer.events.clear();
    form.onKeyDown = [this](int, int) {
        log.push_back("key begins");
        form.setWidth(6000);
        form.setHeight(3600);  // the height it has: nothing to raise
        form.setWidth(6000);
        form.setHeight(5000);
        log.push_back("key ends");
    };
    form.keyDown(tk::key::space, 0);
    EXPECT_THAT(log, ElementsAre("key begins", "resize 6000x3600", "resize 6000x5000", "key ends"));
    EXPECT_THAT(observer.events, ElementsAre("resized Form1", "resized Form1"));
}

// While minimised, the client sizes in frame reports are ignored, and width and height go on
// giving the restored size. Code that sizes a form has to check the window state first, because
// the setters throw.
TEST_F(FormTest, MinimisedFormKeepsItsRestoredSizeAndRefusesToBeSized) {
    form.show();
    log.clear();

    form.frameChanged(tk::WindowState::Minimized, 0, 0);
    EXPECT_EQ(form.windowState(), tk::WindowState::Minimized);
    EXPECT_THAT(log, ElementsAre("resize 4800x3600"));  // for the state change alone
    EXPECT_THROW(form.setWidth(6000), std::logic_error);
    EXPECT_THROW(form.setHeight(5000), std::logic_error);
    form.frameChanged(tk::WindowState::Minimized, 2000, 1000);  // still minimised
    EXPECT_EQ(form.width(), 4800);
    EXPECT_EQ(form.height(), 3600);
    EXPECT_EQ(log.size(), 1u);

    // The size is the same as before, 4680 + 120 by 3195 + 405, yet Resize runs because the window
    // state changed. The next report keeps the state and raises it for the size alone: 5880 + 120
    // = 6000.
    form.frameChanged(tk::WindowState::Normal, 4680, 3195);  // restored as it was
    form.frameChanged(tk::WindowState::Normal, 5880, 3195);  // then dragged wider
    form.frameChanged(tk::WindowState::Normal, 5880, 3195);  // a report that changes nothing
    EXPECT_THAT(log, ElementsAre("resize 4800x3600", "resize 4800x3600", "resize 6000x3600"));
}

// Form1's Resize of ZorviksTegulon: unless minimised, it sets the outer size back to 10005 x 8625.
class PinnedFormTest : public FormTest {
protected:
    // Replaces the logging handler set by the base fixture. Besides the total, it tracks how many
    // Resize calls are open at once; depth goes up before the setters because they can enter this
    // handler again.
    PinnedFormTest() {
        form.onResize = [this] {
            ++resizes;
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            if (form.windowState() != tk::WindowState::Minimized) {
                form.setWidth(10005);
                form.setHeight(8625);
            }
            --depth;
        };
    }
    void expectPinned() const {
        EXPECT_EQ(form.width(), 10005);
        EXPECT_EQ(form.height(), 8625);
    }
    // Leaves depth alone, since that is back at 0 whenever no handler is running.
    void resetCounts() { resizes = maxDepth = 0; }

    int resizes = 0;
    int depth = 0;
    int maxDepth = 0;
};

// The pinned outer size matches a client area of 9885 x 8220. Each drag starts from there, because
// the one before it has sprung back.
TEST_F(PinnedFormTest, EveryDragSpringsBackWithinTwoNestedResizes) {
    form.show();
    expectPinned();

    // Each set that changes a side runs one Resize inside the running one; that inner Resize finds
    // the side already pinned, so the nesting ends there.
    struct Drag {
        const char* what;
        float clientWidth, clientHeight;
        int resizes;
    };
    // The last number is the expected count of Resize calls. For "both larger" the first sets the
    // width, the second, inside it, finds the width right and sets the height, and the third
    // changes nothing: 3. With one side wrong the second already has nothing to do: 2. At the
    // pinned size the report is no change: 0.
    const Drag drags[] = {
        {"both larger", 12000, 9000, 3},
        {"both smaller", 3000, 2000, 3},
        {"wider, shorter", 12000, 5000, 3},
        {"only wider", 12000, 8220, 2},
        {"only shorter", 9885, 5000, 2},
        {"to the pinned size", 9885, 8220, 0},
        {"tiny", 1, 1, 3},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        resetCounts();
        form.frameChanged(tk::WindowState::Normal, d.clientWidth, d.clientHeight);
        expectPinned();
        EXPECT_EQ(resizes, d.resizes);
        // Equal to the total because every Resize of a drag runs inside the one before it, none
        // after another.
        EXPECT_EQ(maxDepth, d.resizes);
    }
}

TEST_F(PinnedFormTest, MinimisedThenRestoredComesBackPinned) {
    form.show();
    resetCounts();
    // The handler must skip the setters here, as they would throw on a minimised form. So there is
    // a single Resize, and the size read back is the restored one.
    form.frameChanged(tk::WindowState::Minimized, 0, 0);
    EXPECT_EQ(resizes, 1);
    expectPinned();

    resetCounts();
    // Gives an outer size of 4120 x 3405, wrong on both sides, so the handler nests three deep as
    // in a drag.
    form.frameChanged(tk::WindowState::Normal, 4000, 3000);
    expectPinned();
    EXPECT_EQ(resizes, 3);
    EXPECT_EQ(maxDepth, 3);
}

// Each run widens the form by 15, which raises the next Resize inside it. Nesting is therefore
// limited, and going past the limit throws std::logic_error out of whichever call began it, a
// frame report or a setter.
TEST_F(FormTest, ResizeThatNeverSettlesIsStoppedAndTheFormRecovers) {
    form.show();
    form.onResize = [this] { form.setWidth(form.width() + 15); };
    EXPECT_THROW(form.frameChanged(tk::WindowState::Normal, 6000, 4000), std::logic_error);
    EXPECT_THROW(form.setWidth(7000), std::logic_error);

    // The nesting count unwound with the exception: a Resize that settles runs as usual.
    int resizes = 0;
    form.onResize = [&] {
        ++resizes;
        form.setWidth(8000);
    };
    // The outer width becomes 5120, the first Resize sets 8000, and the nested one finds 8000
    // already there: two runs.
    form.frameChanged(tk::WindowState::Normal, 5000, 4000);
    EXPECT_EQ(form.width(), 8000);
    EXPECT_EQ(resizes, 2);
}

TEST_F(FormTest, HiddenFormStaysLoadedWithItsTimersTicking) {
    int ticks = 0;
    form.addTimer("tmrTick", true, 1).onTimer = [&] { ++ticks; };
    form.show();
    form.hide();
    EXPECT_THAT(observer.events, ElementsAre("shown Form1", "hidden Form1"));
    EXPECT_TRUE(form.isLoaded());
    // Two steps of one quantum, since a clock that jumps over several quanta fires a due timer
    // just once.
    app.timers().advanceBy(1);
    app.timers().advanceBy(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(app.hasEnded());
}

// What counts is visibility, not being loaded. Closing Form2 only hides it while Form1 can be
// seen, but ends the program once Form1 is hidden, although Form1 is still loaded.
TEST_F(FormTest, ClosingTheLastVisibleFormEndsTheProgram) {
    tk::Form other(app, "Form2", "Other", 3000, 2000);
    form.show();
    other.show();

    other.closeRequested();
    EXPECT_FALSE(app.hasEnded());
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(form.isVisible());

    other.show();
    form.hide();  // loaded but hidden, as Form1 is behind the game-over window
    other.closeRequested();
    EXPECT_TRUE(app.hasEnded());
    EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), "ended"), 1);
}

// A form that was not shown gets no hidden notice, and the end is announced after the visible
// forms are hidden.
TEST_F(FormTest, EndingHidesEveryFormStopsTheClockAndRunsNoFurtherHandler) {
    tk::Form other(app, "Form2", "Other", 3000, 2000);
    tk::Form neverShown(app, "Form3", "Never", 3000, 2000);
    int handlers = 0;
    form.addTimer("tmrTick", true, 1).onTimer = [&] { ++handlers; };
    form.onKeyDown = [&](int, int) { ++handlers; };
    form.onMouseMove = [&](int, int, float, float) { ++handlers; };
    neverShown.onLoad = [&] { ++handlers; };
    form.show();
    other.show();
    observer.events.clear();
    log.clear();

    // The second call must add nothing, or the exact event list below would differ.
    app.end();
    app.end();
    EXPECT_TRUE(app.hasEnded());
    EXPECT_THAT(observer.events, ElementsAre("hidden Form1", "hidden Form2", "ended"));

    // Every way into a handler is tried after the end: showing, keys, pointer, frame reports and
    // the clock. Form3 must not even load.
    form.show();
    neverShown.show();
    form.keyDown(tk::key::space, 0);
    form.pointerPress(tk::leftButton, tk::leftButton, 0, 100, 100);
    form.pointerMove(tk::leftButton, 0, 200, 200);
    form.frameChanged(tk::WindowState::Minimized, 0, 0);
    app.timers().advanceBy(10);
    EXPECT_EQ(handlers, 0);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(neverShown.isLoaded());
    EXPECT_FALSE(app.timers().nextDue());
}

// Enter would normally click the button after the form has previewed it. The end is checked
// between those two steps, so the click is dropped.
TEST_F(FormTest, EndingInsideAHandlerCutsTheEventShort) {
    form.setKeyPreview(true);
    auto& button = form.addCommandButton("EXIT", {100, 100, 1000, 500}, "END", tk::Font{});
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    form.onKeyDown = [this](int, int) {
        app.end();
        form.setWidth(9000);  // the handler runs on to its end, but raises nothing more
    };
    form.show();
    log.clear();
    form.keyDown(tk::key::enter, 0);  // the form sees the key first and ends the program
    EXPECT_TRUE(app.hasEnded());
    EXPECT_EQ(clicks, 0);
    EXPECT_THAT(log, IsEmpty());

    // Needs an Application of its own, because the first has ended and would not load a form.
    // Ending in Load must stop the show halfway: no Resize, and the form stays invisible.
    tk::Application second;
    tk::Form first(second, "Form1", "Load ends it", 1000, 1000);
    first.onLoad = [&] { second.end(); };
    first.onResize = [&] { ADD_FAILURE() << "Resize after the end"; };
    first.show();
    EXPECT_FALSE(first.isVisible());
}

}  // namespace
