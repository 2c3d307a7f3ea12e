// How the programs start: Load and the first showing before any tick, however slow the start, and
// one plain line, not an abort, when there is no display to start on.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "edition1/Form1.h"
#include "edition2/Program.h"
#include "qt/run/DisplayCheck.h"
#include "qt/run/Host.h"

namespace {

using namespace std::chrono_literals;

// Longer than six quanta of the clock: on the old order, ticks were due before Load had run.
constexpr auto slowStep = 100ms;
// The step between the start and the event loop: long enough that a clock begun before Load would
// have counted it, however late a loaded machine runs the loop's first tick after it.
constexpr auto slowStart = 1000ms;
constexpr std::int64_t quantaIn(std::chrono::milliseconds t) {
    return t.count() * tk::TimerService::quantaPerSecond / 1000;
}

// What the first tick of either enabled direction timer found, before it moved the ball.
struct FirstTick {
    bool windowShown;
    float ballLeft, ballTop;
    float padleTop;
    std::int64_t speed;
    std::int64_t quantum;  // the clock's, counted from its beginning
};

template <class Field>
void watchFirstTick(tk::Application& app, Field& f, qt::Host& host, std::optional<FirstTick>& seen,
                    const std::int64_t* speed) {
    for (tk::Timer* t : {&f.tmrLeft, &f.tmrRight, &f.tmrUp, &f.tmrDown}) {
        t->onTimer = [&app, &f, &host, &seen, speed, tick = t->onTimer] {
            if (!seen) {
                const QWidget* w = host.window(f.form);
                seen = FirstTick{w && w->isVisible(), f.Ball.left(),      f.Ball.top(),
                                 f.Padle.top(),       speed ? *speed : 0, app.timers().now()};
            }
            tick();
        };
    }
}

TEST(StartUp, Edition2LoadsAndShowsBeforeItsFirstTickHoweverSlowTheStart) {
    tk::Application app;
    qt::Host host(app, {"ZorviksTegulon", "2.00"});
    std::this_thread::sleep_for(slowStep);  // a slow machine between the host and the forms
    edition2::Program program(app);
    edition2::Form1& f = program.form1;
    std::optional<FirstTick> first;
    watchFirstTick(app, f, host, first, &f.Speed);
    std::this_thread::sleep_for(slowStep);

    host.start(f.form);
    std::this_thread::sleep_for(slowStart);  // and again on the way to the event loop
    EXPECT_FALSE(first) << "a tick ran before the event loop";
    EXPECT_EQ(f.Speed, 50);

    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }));
    EXPECT_TRUE(first->windowShown);
    EXPECT_EQ(first->speed, 50);
    EXPECT_EQ(first->ballLeft, 5400);
    EXPECT_EQ(first->ballTop, 7200);
    // Begun with the loop, not before Load: the slow step after it is no part of the clock's time.
    EXPECT_LT(first->quantum, quantaIn(slowStart));
}

TEST(StartUp, Edition1BallWaitsAtItsStartPlaceUntilItsWindowIsShownAndAnchored) {
    tk::Application app;
    qt::Host host(app, {"Tegulon", "1.00"});
    std::this_thread::sleep_for(slowStep);
    edition1::Form1 f(app);
    std::optional<FirstTick> first;
    watchFirstTick(app, f, host, first, nullptr);

    host.start(f.form);
    std::this_thread::sleep_for(slowStart);
    EXPECT_FALSE(first) << "a tick ran before the event loop";
    EXPECT_EQ(f.Ball.left(), 5760);
    EXPECT_EQ(f.Ball.top(), 6000);

    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }));
    EXPECT_TRUE(first->windowShown);
    EXPECT_EQ(first->ballLeft, 5760);
    EXPECT_EQ(first->ballTop, 6000);
    EXPECT_EQ(first->padleTop, f.form.height() - 1400) << "Resize anchored the paddle first";
    EXPECT_LT(first->quantum, quantaIn(slowStart));
}

// Where the display opens, what Qt said on the way is held only until it has: then it is passed
// on in order, to whichever handler was there before.
TEST(StartUp, MessagesHeldWhileTheDisplayOpensArePassedOnOnceItHas) {
    static std::vector<std::string> passedOn;
    passedOn.clear();
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            passedOn.push_back(text.toStdString());
        });
    {
        qt::DisplayCheck check("Tegulon");
        qWarning("first");
        qInfo("second");
        EXPECT_TRUE(passedOn.empty()) << "held while the display opens";
        check.opened();  // the offscreen screen can be painted on: nothing ends here
        EXPECT_EQ(passedOn, (std::vector<std::string>{"first", "second"}));
        qWarning("after");
    }
    qWarning("later");
    qInstallMessageHandler(before);
    EXPECT_EQ(passedOn, (std::vector<std::string>{"first", "second", "after", "later"}));
}

// The real programs, started where there is no display at all or none that answers.
TEST(StartUp, WithoutADisplayEachProgramSaysSoInOneLineAndExitsWithOne) {
    struct Case {
        const char* program;
        const char* display;  // nullptr: unset
        const char* waylandDisplay;
        const char* says;  // nullptr: it depends on whether Qt's Wayland platform is installed
    };
    const Case cases[] = {
        {TEGULON_ZORVIKSTEGULON, nullptr, nullptr, "DISPLAY is not set"},
        {TEGULON_TEGULON, nullptr, nullptr, "DISPLAY is not set"},
        {TEGULON_ZORVIKSTEGULON, ":64999", nullptr, "no X display answers at ':64999'"},
        {TEGULON_TEGULON, nullptr, "tegulon-no-such-compositor", nullptr},
    };
    const QTemporaryDir runtimeDir;  // private, as XDG_RUNTIME_DIR must be
    ASSERT_TRUE(runtimeDir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " DISPLAY=" + (c.display ? c.display : "(unset)") +
                     " WAYLAND_DISPLAY=" + (c.waylandDisplay ? c.waylandDisplay : "(unset)"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET"})
            env.remove(QString::fromLatin1(name));
        if (c.display) env.insert("DISPLAY", c.display);
        if (c.waylandDisplay) env.insert("WAYLAND_DISPLAY", c.waylandDisplay);
        env.insert("XDG_RUNTIME_DIR", runtimeDir.path());  // as every desktop session has one
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QString::fromLocal8Bit(c.program), {});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by a signal (an abort?)";
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.endsWith('\n')) << err.toStdString();
        if (c.says) {
            EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
        }
        EXPECT_TRUE(err.contains("set DISPLAY") && err.contains("WAYLAND_DISPLAY"))
            << err.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
}

}  // namespace
