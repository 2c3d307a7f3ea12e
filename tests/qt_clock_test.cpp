#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "qt/run/Clock.h"
#include "qt/window/SizeRequests.h"
#include "toolkit/Timer.h"

namespace {

TEST(Clock, QuantaAreExactSixtyFourthsOfASecond) {
    struct Case {
        std::int64_t ns, quantum;
    };
    for (const Case& c : {
             Case{0, 0}, Case{15'624'999, 0}, Case{15'625'000, 1}, Case{999'999'999, 63},
             Case{1'000'000'000, 64}, Case{86'400'000'000'000, 86'400 * 64},  // a day on: no drift
             Case{std::int64_t(1) << 62, (std::int64_t(1) << 62) / 15'625'000},  // no overflow
         })
        EXPECT_EQ(host::quantumAt(c.ns), c.quantum) << c.ns << " ns";
}

// The driver keeps a wake-up armed exactly while some timer ticks, and serves ticks from the real
// clock in the event loop.
TEST(Clock, ArmsAWakeUpOnlyWhileATimerTicks) {
    tk::TimerService service;
    int runs = 0;
    qt::Clock clock(service, [&](const std::function<void()>& f) {
        ++runs;
        f();
    });
    tk::Timer timer(service, "t", true, 0);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };

    clock.begin();
    clock.reschedule();
    EXPECT_FALSE(clock.isArmed()) << "Interval 0";

    timer.setInterval(1);
    clock.reschedule();
    EXPECT_TRUE(clock.isArmed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }));
    EXPECT_EQ(runs, ticks) << "each wake-up runs one batch, through the runner";
    EXPECT_TRUE(clock.isArmed());

    timer.setEnabled(false);
    clock.reschedule();
    EXPECT_FALSE(clock.isArmed());
}

// A game that insists on its size must not fight a window manager that gives another: a request
// is not asked again at its answer, only answerMs after it, as long as the refusal lasts.
TEST(SizeRequests, NeverInsistsOnASizeTheWindowManagerJustRefused) {
    const QSize pinned(659, 548);
    const QSize dragged(700, 600);
    const QSize clamped(640, 548);
    using D = qt::SizeRequests::Decision;
    struct Step {
        const char* what;
        std::optional<QSize> resizedTo;  // the window became this size first
        std::int64_t at;
        bool ask;
        std::optional<std::int64_t> retryAt;
    };
    qt::SizeRequests sizes;
    QSize current = pinned;
    for (const Step& s : {
             Step{"at the size wanted: nothing to ask", std::nullopt, 0, false, std::nullopt},
             Step{"the player drags the frame: ask back", dragged, 1000, true, std::nullopt},
             Step{"the window manager clamps it: wait", clamped, 1010, false, 1200},
             Step{"it answers the same again: still waiting", clamped, 1020, false, std::nullopt},
             Step{"the retry asks once more", std::nullopt, 1200, true, std::nullopt},
             // A drag still held refuses alike; a paused game has no tick to ask again.
             Step{"refused the same way: wait again", clamped, 1210, false, 1400},
             Step{"and the next retry asks", std::nullopt, 1400, true, std::nullopt},
             Step{"the player has let go: granted", pinned, 1410, false, std::nullopt},
             Step{"a later drag: ask again", dragged, 5000, true, std::nullopt},
             Step{"refused as the first was: a retry all the same", clamped, 5010, false, 5200},
             Step{"the retry asks", std::nullopt, 5200, true, std::nullopt},
             Step{"granted", pinned, 5210, false, std::nullopt},
         }) {
        SCOPED_TRACE(s.what);
        if (s.resizedTo) {
            current = *s.resizedTo;
            sizes.resized(current, s.at, true);  // a drag of the frame holds a button
        }
        const D d = sizes.decide(pinned, current, s.at);
        EXPECT_EQ(d.ask, s.ask);
        EXPECT_EQ(d.retryAt, s.retryAt);
        if (d.ask)
            sizes.resized(current = pinned, s.at,
                          true);  // Qt takes the size at once, answer or not
    }
}

}  // namespace
