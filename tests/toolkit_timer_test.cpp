// Timers on the 64-quanta-a-second clock: rates, restarts, stalls, order and the end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/Form.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TimerTest : public ::testing::Test {
protected:
    // A timer whose every tick is logged as "name@quantum".
    tk::Timer& make(const std::string& name, bool enabled, int interval) {
        tk::Timer& t = form.addTimer(name, enabled, interval);
        t.onTimer = [this, &t] { logTick(t); };
        return t;
    }
    void logTick(const tk::Timer& t) {
        ticks.push_back(t.name() + "@" + std::to_string(app.timers().now()));
    }
    // Advances the clock one quantum at a time, as a host that never falls behind does.
    void stepTo(std::int64_t quantum) {
        while (app.timers().now() < quantum) app.timers().advanceBy(1);
    }

    tk::Application app;
    tk::Form form{app, "Form1", "Timers", 4680, 3195};
    std::vector<std::string> ticks;
};

TEST_F(TimerTest, IntervalIsServedInWholeQuantaOf15Point625Milliseconds) {
    struct Rate {
        int interval;
        int ticksPerSecond;  // over 64 quanta
    };
    const Rate rates[] = {
        {1, 64},  {15, 64}, {16, 32}, {31, 32},  {32, 21},  // 32 ms is 2.048 quanta: every 3rd
        {46, 21}, {47, 16}, {500, 2}, {1000, 1}, {0, 0},
    };
    std::vector<int> counts(std::size(rates));
    for (std::size_t i = 0; i < std::size(rates); ++i)
        form.addTimer("tmr" + std::to_string(rates[i].interval), true, rates[i].interval).onTimer =
            [&counts, i] { ++counts[i]; };
    stepTo(64);
    for (std::size_t i = 0; i < std::size(rates); ++i)
        EXPECT_EQ(counts[i], rates[i].ticksPerSecond) << "Interval " << rates[i].interval;
}

TEST_F(TimerTest, SwitchingOnOrSettingTheIntervalRestartsTheCount) {
    tk::Timer& t = make("tmr", true, 40);  // 3 quanta
    stepTo(2);
    t.setEnabled(true);  // already on: the grid stays
    stepTo(4);
    t.setEnabled(false);
    t.setEnabled(true);  // on again at 4: next tick at 7
    stepTo(8);
    t.setInterval(40);  // the same Interval, still a restart: next at 11
    stepTo(12);
    t.setEnabled(false);
    stepTo(20);
    t.setInterval(16);  // set while off: still silent
    stepTo(24);
    EXPECT_THAT(ticks, ElementsAre("tmr@3", "tmr@7", "tmr@11"));
}

TEST_F(TimerTest, StallFiresEachDueTimerOnceThenTheGridGoesOn) {
    make("slow", true, 40);  // grid 3, 6, 9, 12, ...
    make("fast", true, 1);
    app.timers().advanceTo(10);
    EXPECT_THAT(ticks, ElementsAre("slow@10", "fast@10"));
    EXPECT_EQ(app.timers().nextDue(), 11);
    app.timers().advanceTo(10);  // the same quantum again: nothing is due
    stepTo(15);
    EXPECT_THAT(ticks, ElementsAre("slow@10", "fast@10", "fast@11", "slow@12", "fast@12", "fast@13",
                                   "fast@14", "slow@15", "fast@15"));
}

TEST_F(TimerTest, TimerSwitchedOnByAnotherInTheSameQuantumWaitsItsTurn) {
    tk::Timer& left = make("left", true, 1);
    tk::Timer& right = make("right", false, 1);
    // The way the ball turns: each direction's handler hands over to the other.
    left.onTimer = [&] {
        logTick(left);
        left.setEnabled(false);
        right.setEnabled(true);
    };
    right.onTimer = [&] {
        logTick(right);
        right.setEnabled(false);
        left.setEnabled(true);
    };
    stepTo(4);
    EXPECT_THAT(ticks, ElementsAre("left@1", "right@2", "left@3", "right@4"));
}

TEST_F(TimerTest, IntervalOutsideZeroTo65535IsRefused) {
    tk::Timer& t = make("tmr", true, 10);
    EXPECT_THROW(t.setInterval(-1), std::out_of_range);
    EXPECT_THROW(t.setInterval(65536), std::out_of_range);
    EXPECT_EQ(t.interval(), 10);
    EXPECT_NO_THROW(t.setInterval(65535));
    EXPECT_NO_THROW(t.setInterval(0));
    EXPECT_THROW(form.addTimer("tmrBad", true, 70000), std::out_of_range);
    EXPECT_THROW(form.addTimer("tmrBad", false, -5), std::out_of_range);
    EXPECT_THROW(form.timer("tmrBad"), std::out_of_range);
    stepTo(5);  // the refused timers left nothing behind on the clock
    EXPECT_THAT(ticks, IsEmpty());
}

TEST_F(TimerTest, NextDueIsTheEarliestTickAndEmptyWhenNothingTicks) {
    EXPECT_FALSE(app.timers().nextDue());
    tk::Timer& a = make("a", false, 40);
    tk::Timer& b = make("b", true, 0);
    EXPECT_FALSE(app.timers().nextDue());
    a.setEnabled(true);
    EXPECT_EQ(app.timers().nextDue(), 3);
    b.setInterval(1);
    EXPECT_EQ(app.timers().nextDue(), 1);
    a.setEnabled(false);
    b.setEnabled(false);
    EXPECT_FALSE(app.timers().nextDue());
}

TEST_F(TimerTest, EndingTheProgramInATickStopsEveryTimer) {
    tk::Timer& a = make("a", true, 1);
    make("b", true, 1);
    a.onTimer = [&] {
        logTick(a);
        if (app.timers().now() == 2) app.end();
    };
    stepTo(5);
    EXPECT_THAT(ticks, ElementsAre("a@1", "b@1", "a@2"));
    EXPECT_FALSE(app.timers().nextDue());
}

TEST_F(TimerTest, TimersOfADestroyedFormTickNoMore) {
    auto other = std::make_unique<tk::Form>(app, "Form2", "Other", 1000, 1000);
    int ticksOfOther = 0;
    other->addTimer("tmr", true, 1).onTimer = [&] { ++ticksOfOther; };
    stepTo(1);
    other.reset();
    stepTo(3);
    EXPECT_EQ(ticksOfOther, 1);
    EXPECT_FALSE(app.timers().nextDue());
}

}  // namespace
