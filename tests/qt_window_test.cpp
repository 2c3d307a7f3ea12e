#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "edition1/Form1.h"
#include "edition2/Program.h"
#include "qt/paint/Colours.h"
#include "qt/run/Host.h"
#include "toolkit/Keys.h"

namespace {

constexpr QSize form1Size(659, 548);  // 9885 x 8220 twips

QPoint pixelAt(float xTwips, float yTwips) {
    return QPoint(int(xTwips / tk::twipsPerPixel), int(yTwips / tk::twipsPerPixel));
}

QPoint centreOf(const tk::Control& c) {
    return pixelAt(c.left() + c.width() / 2, c.top() + c.height() / 2);
}

// Sends a pointer event to the window as the window system would.
void sendPointer(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
                 Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

// ZorviksTegulon in a real (offscreen) window, started as the player sees it.
struct Edition2Window : ::testing::Test {
    tk::Application app;
    qt::Host host{app, {"ZorviksTegulon", "2.00"}};
    edition2::Program program{app};
    edition2::Form1& f = program.form1;
    QWidget* window = nullptr;

    void SetUp() override {
        host.start(f.form);
        window = host.window(f.form);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
    }

    QColor modelColour(tk::Colour c) const { return qt::toQColor(c, window->palette()); }

    void expectIntervals(int ms) {
        for (tk::Timer* t : {&f.tmrLeft, &f.tmrRight, &f.tmrUp, &f.tmrDown})
            EXPECT_EQ(t->interval(), ms) << t->name();
    }
};

TEST_F(Edition2Window, IsARealWindowOfTheFormsSizeAndFrame) {
    EXPECT_EQ(window->size(), form1Size);
    EXPECT_EQ(window->windowTitle(), "Zorvik's Crazy Tegulon");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    const QPoint offCentre =
        window->geometry().center() - window->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centred on the screen";
}

TEST_F(Edition2Window, ShowsEveryObjectWhereTheModelHasIt) {
    const QImage shot = window->grab().toImage();
    ASSERT_EQ(shot.size(), form1Size);
    int bricks = 0;
    for (const tk::PictureBox* brick : f.Alien) {
        ASSERT_TRUE(brick->isVisible());
        EXPECT_EQ(shot.pixelColor(centreOf(*brick)), modelColour(brick->backColor()))
            << "brick " << brick->index();
        ++bricks;
    }
    EXPECT_EQ(bricks, 168);
    EXPECT_EQ(shot.pixelColor(centreOf(f.Padle)), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(centreOf(f.Ball)), QColor(128, 128, 128));

    // A label paints its background, and its caption from the left edge of its box.
    const QColor background = window->palette().color(QPalette::Window);
    const QColor text = window->palette().color(QPalette::WindowText);
    for (const tk::Label* label : {&f.Label2, &f.Label3, &f.Label1}) {
        const QRect box(
            pixelAt(label->left(), label->top()),
            pixelAt(label->left() + label->width(), label->top() + label->height()) - QPoint(1, 1));
        int inked = 0, inkedLeftQuarter = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (shot.pixelColor(x, y) == text) {
                    ++inked;
                    if (x < box.left() + box.width() / 4) ++inkedLeftQuarter;
                }
        EXPECT_GT(inkedLeftQuarter, 0) << label->name() << " is left-aligned";
        EXPECT_GT(inked, 20) << label->name();
        EXPECT_EQ(shot.pixelColor(box.bottomRight()), background) << label->name();
    }
}

// At twice the scale every edge of the wall falls on whole device pixels: the picture is the same,
// each pixel a crisp 2 x 2 block.
TEST_F(Edition2Window, TwiceTheScaleDrawsTheSameWallCrisply) {
    f.Ball.setVisible(false);  // its antialiased edge may not stay out of the wall's way
    const QImage single = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage twice(form1Size * 2, QImage::Format_RGB32);
    twice.setDevicePixelRatio(2);
    window->render(&twice);

    const QRect wall(pixelAt(600, 840), pixelAt(8520 + 735, 5400 + 255));
    int mismatches = 0;
    for (int y = wall.top(); y <= wall.bottom(); ++y)
        for (int x = wall.left(); x <= wall.right(); ++x)
            for (QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                if (twice.pixel(2 * x + d.x(), 2 * y + d.y()) != single.pixel(x, y)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

TEST_F(Edition2Window, RealKeyEventsReachTheGameAsVirtualKeyCodes) {
    struct Press {
        int code, shift;
        bool operator==(const Press&) const = default;
    };
    std::vector<Press> seen;
    auto game = f.form.onKeyDown;
    f.form.onKeyDown = [&](int code, int shift) {
        // QTest presses the modifier keys first, which report themselves too.
        if (code != tk::key::shift) seen.push_back({code, shift});
        game(code, shift);
    };
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Press expected;
    };
    for (const Case& c : {
             Case{Qt::Key_4, Qt::KeypadModifier, {tk::key::numpad4, 0}},
             Case{Qt::Key_Left, Qt::KeypadModifier, {tk::key::left, 0}},
             Case{Qt::Key_Less, Qt::ShiftModifier, {tk::key::oemComma, tk::shiftMask}},
             Case{Qt::Key_R, Qt::ShiftModifier, {tk::key::r, tk::shiftMask}},
             Case{Qt::Key_Plus, Qt::KeypadModifier, {tk::key::numpadAdd, 0}},
             Case{Qt::Key_Equal, Qt::NoModifier, {tk::key::oemPlus, 0}},
             Case{Qt::Key_Tab, Qt::NoModifier, {tk::key::tab, 0}},
         }) {
        seen.clear();
        QTest::keyClick(window, c.key, c.modifiers);
        ASSERT_EQ(seen.size(), 1u) << "Qt key 0x" << std::hex << c.key;
        EXPECT_EQ(seen[0], c.expected) << "Qt key 0x" << std::hex << c.key;
    }
    // And the game acted on them: one keypad step, the ball halved, the wall red, Speed + 1.
    EXPECT_EQ(f.Padle.left(), 4800 - 1335.0f / 2);
    EXPECT_EQ(f.Ball.width(), 105);
    EXPECT_EQ(f.Alien(0).backColor(), tk::colour::red);
    EXPECT_EQ(f.Speed, 51);

    seen.clear();
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, "p", true);
    QApplication::sendEvent(window, &repeat);
    EXPECT_EQ(seen.size(), 1u) << "an auto-repeated press counts as a press";
}

TEST_F(Edition2Window, PointerMovesReachTheFormOnlyOverItsBareSurface) {
    const float padleStart = f.Padle.left();
    const tk::PictureBox& brick = f.Alien(0);
    struct Case {
        const char* over;
        QPointF at;
        bool movesPadle;
    };
    for (const Case& c : {
             Case{"a brick", centreOf(brick), false},
             Case{"a label", centreOf(f.Label1), false},
             Case{"the paddle (a shape)", centreOf(f.Padle), true},
             Case{"the bare field", QPointF(300.5, 420), true},
         }) {
        f.Padle.setLeft(padleStart);
        sendPointer(window, QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoButton);
        const float expected =
            c.movesPadle ? std::floor(float(c.at.x()) * 15) - f.Padle.width() / 2 : padleStart;
        EXPECT_EQ(f.Padle.left(), expected) << c.over;
    }

    // Shift alone puts the ball's corner under the pointer.
    sendPointer(window, QEvent::MouseMove, QPointF(100, 400), Qt::NoButton, Qt::NoButton,
                Qt::ShiftModifier);
    EXPECT_EQ(f.Ball.left(), 1500);
    EXPECT_EQ(f.Ball.top(), 6000);

    // A right-button drag begun on the field still reaches the form over a brick, once per move.
    sendPointer(window, QEvent::MouseButtonPress, QPointF(300, 420), Qt::RightButton,
                Qt::RightButton);
    sendPointer(window, QEvent::MouseMove, centreOf(brick), Qt::NoButton, Qt::RightButton);
    expectIntervals(6);
    sendPointer(window, QEvent::MouseMove, QPointF(310, 420), Qt::NoButton, Qt::RightButton);
    expectIntervals(11);
    sendPointer(window, QEvent::MouseButtonRelease, QPointF(310, 420), Qt::RightButton,
                Qt::NoButton);
    sendPointer(window, QEvent::MouseMove, centreOf(brick), Qt::NoButton, Qt::NoButton);
    expectIntervals(11);
}

// The window publishes a fixed size, and Qt would clamp a resize() of the widget itself: the
// frame is dragged through the native window, as by a window manager that ignores the size hints.
TEST_F(Edition2Window, DraggedFrameSpringsBack) {
    window->windowHandle()->resize(700, 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == form1Size; }));
    EXPECT_EQ(f.form.width(), 10005);
    EXPECT_EQ(f.form.height(), 8625);
}

// Paused, no tick asks for the size again: only the retries that follow the window manager's
// answers bring the window back, and a drag held still answers every request with its own size.
TEST_F(Edition2Window, FrameDraggedWhilePausedSpringsBack) {
    QTest::keyClick(window, Qt::Key_P);  // Interval 1 -> 0: no ticks from here on
    ASSERT_FALSE(host.isClockArmed());
    for (int drag = 0; drag < 3; ++drag) {
        SCOPED_TRACE(drag);
        QTest::qWait(250);                         // a fresh drag, well after the last request
        window->windowHandle()->resize(677, 562);  // the player takes the corner: asked back
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == form1Size; }));
        for (int held = 0; held < 3; ++held) {
            SCOPED_TRACE(held);
            window->windowHandle()->resize(749, 618);  // the drag, still held, answers back
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == form1Size; }, 1500));
        }
    }
}

TEST_F(Edition2Window, MinimiseAndRestore) {
    window->showMinimized();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return f.form.windowState() == tk::WindowState::Minimized; }));
    window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.form.windowState() == tk::WindowState::Normal; }));
    EXPECT_EQ(window->size(), form1Size);
    EXPECT_EQ(f.form.width(), 10005);
}

// Ticks come from the real clock; a paused game keeps no wake-up armed at all.
TEST_F(Edition2Window, PausedGameArmsNoWakeUp) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.isClockArmed(); }));  // begun with the loop
    QTest::keyClick(window, Qt::Key_P);                                 // Interval 1 -> 0
    EXPECT_FALSE(host.isClockArmed());
    const float left = f.Ball.left();

    QTest::keyClick(window, Qt::Key_P);  // and back to 1
    EXPECT_TRUE(host.isClockArmed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Ball.left() != left; }));
}

TEST_F(Edition2Window, BallFarLargerThanTheWindowIsDrawnWhereItLies) {
    // A circle whose edge crosses the empty band between the wall and the paddle.
    const float radius = 8388608;
    const float cx = -radius + 400 * 15, cy = 440 * 15;
    f.Ball.setLeft(cx - radius);
    f.Ball.setTop(cy - radius);
    f.Ball.setWidth(2 * radius);
    f.Ball.setHeight(2 * radius);
    const QImage shot = window->grab().toImage();
    const QColor grey(128, 128, 128);
    const QColor background = window->palette().color(QPalette::Window);
    int inside = 0, outside = 0;
    for (int y = 390; y < 490; y += 3)
        for (int x = 350; x < 450; x += 3) {
            const double dx = (x + 0.5) * 15 - cx, dy = (y + 0.5) * 15 - cy;
            const double fromEdge = (std::hypot(dx, dy) - radius) / 15;  // pixels
            if (std::abs(fromEdge) < 1) continue;
            EXPECT_EQ(shot.pixelColor(x, y), fromEdge < 0 ? grey : background) << x << "," << y;
            ++(fromEdge < 0 ? inside : outside);
        }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
}

TEST_F(Edition2Window, ExceptionFromAHandlerStopsTheProgramThere) {
    f.form.onKeyDown = [](int, int) { throw std::logic_error("refused by the toolkit"); };
    EXPECT_DEATH(QTest::keyClick(window, Qt::Key_O), "ZorviksTegulon: refused by the toolkit");
}

// The toolkit decides when the program ends, and run() returns then.
struct Edition2Run : ::testing::Test {
    tk::Application app;
    qt::Host host{app, {"ZorviksTegulon", "2.00"}};
    edition2::Program program{app};
};

TEST_F(Edition2Run, ClosingTheWindowEndsTheProgram) {
    QTimer::singleShot(0, [&] { host.window(program.form1.form)->close(); });
    EXPECT_EQ(host.run(program.form1.form), 0);
    EXPECT_TRUE(app.hasEnded());
    EXPECT_FALSE(host.window(program.form1.form)->isVisible());
}

TEST_F(Edition2Run, GameOverWindowAndItsEndButton) {
    QWidget* gameOver = nullptr;
    QTimer::singleShot(0, [&] {
        program.form1.Lives.setCaption("-1");
        sendPointer(host.window(program.form1.form), QEvent::MouseMove, QPointF(300, 420),
                    Qt::NoButton, Qt::NoButton);
        gameOver = host.window(program.form2.form);
        ASSERT_NE(gameOver, nullptr);
        EXPECT_TRUE(gameOver->isVisible());
        EXPECT_FALSE(host.window(program.form1.form)->isVisible());
        EXPECT_EQ(gameOver->windowTitle(), "Form2");
        EXPECT_EQ(gameOver->size(), QSize(416, 190));
        EXPECT_TRUE(gameOver->windowFlags() & Qt::WindowMaximizeButtonHint);
        const QPointF end = centreOf(program.form2.EXIT);
        sendPointer(gameOver, QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton);
        sendPointer(gameOver, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    });
    EXPECT_EQ(host.run(program.form1.form), 0);
    EXPECT_TRUE(app.hasEnded());
    ASSERT_NE(gameOver, nullptr);
    EXPECT_FALSE(gameOver->isVisible());
}

// A whole game through the real window, on the real clock: the step raised with "=" so the misses
// come quickly, the paddle kept at the far left, and the pointer moving over the bare field so the
// game-over check runs. Form2 then shows the score and level the field ended with, and Enter on
// END ends the event loop.
TEST_F(Edition2Run, GameDrivenToGameOverEndsWithEnter) {
    edition2::Form1& f = program.form1;
    QWidget* field = nullptr;
    QWidget* gameOver = nullptr;
    std::string finalScore;
    QTimer mover;
    QTimer::singleShot(0, [&] {
        field = host.window(f.form);
        for (int i = 0; i < 350; ++i) {
            QTest::keyClick(field, Qt::Key_Equal);
        }
        mover.start(20);
    });
    QObject::connect(&mover, &QTimer::timeout, [&] {
        if (gameOver) return;
        if (f.form.isVisible()) {
            finalScore = f.Kill.caption();
            sendPointer(field, QEvent::MouseMove, QPointF(2, 500), Qt::NoButton, Qt::NoButton);
            return;
        }
        gameOver = host.window(program.form2.form);
        ASSERT_NE(gameOver, nullptr);
        EXPECT_TRUE(gameOver->isVisible());
        EXPECT_EQ(program.form2.Kills.caption(), finalScore);
        EXPECT_NE(finalScore, "0") << "the ball scored on its way";
        EXPECT_EQ(program.form2.Label4.caption(), f.wave.caption());
        QTest::keyClick(gameOver, Qt::Key_Return);
    });
    QTimer::singleShot(60000, [&] { app.end(); });  // a hung game fails below instead of hanging
    EXPECT_EQ(host.run(f.form), 0);
    ASSERT_NE(gameOver, nullptr) << "no game over within a minute";
    EXPECT_LT(std::stod(f.Lives.caption()), 0);
    EXPECT_TRUE(app.hasEnded());
    EXPECT_FALSE(gameOver->isVisible());
}

// Tegulon, edition 1: a window the player may size and maximise, its bricks rounded shapes.
struct Edition1Window : ::testing::Test {
    tk::Application app;
    qt::Host host{app, {"Tegulon", "1.00"}};
    edition1::Form1 f{app};
    QWidget* window = nullptr;

    void SetUp() override {
        host.start(f.form);
        window = host.window(f.form);
        ASSERT_NE(window, nullptr);
    }
};

TEST_F(Edition1Window, DrawsRoundedBricksWithAnOutline) {
    EXPECT_EQ(window->size(), QSize(659, 490));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QImage shot = window->grab().toImage();
    const tk::Shape& brick = f.Block(0);  // 720, 720: clear of its neighbours' corners
    const QPoint topLeft = pixelAt(brick.left(), brick.top());
    EXPECT_EQ(shot.pixelColor(centreOf(brick)), QColor(255, 255, 0));
    EXPECT_EQ(shot.pixelColor(topLeft), window->palette().color(QPalette::Window))
        << "the corner is rounded off";
    EXPECT_EQ(shot.pixelColor(topLeft.x() + 24, topLeft.y()), QColor(Qt::black))
        << "the top edge is the outline";
}

TEST_F(Edition1Window, MaximisingReportsTheNewSize) {
    window->showMaximized();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return f.form.windowState() == tk::WindowState::Maximized; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.form.clientHeight() > 7350; }));
    EXPECT_EQ(f.form.clientHeight(), float(window->height()) * 15);
    EXPECT_EQ(f.Label1.top(), f.form.height() - 1000) << "its Resize ran with the new height";
    window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.form.windowState() == tk::WindowState::Normal; }));
}

// The player drags the real window larger: the labels and the paddle follow the new bottom, and
// the ball runs on past where the old right edge would have turned it.
TEST_F(Edition1Window, ResizingTheRealWindowReanchorsAndMovesTheLimits) {
    window->resize(800, 640);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.form.clientWidth() == 12000; }));
    ASSERT_EQ(f.form.height(), 640 * 15 + 405);
    EXPECT_EQ(f.Padle.top(), f.form.height() - 1400);
    EXPECT_EQ(f.Label1.top(), f.form.height() - 1000);
    EXPECT_EQ(f.Lives.top(), f.form.height() - 1000);

    f.Ball.setLeft(10500);  // its centre past the old outer width of 10005
    f.Ball.setTop(6000);
    f.tmrLeft.setEnabled(false);
    f.tmrRight.setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Ball.left() > 10500; }));
    EXPECT_TRUE(f.tmrRight.isEnabled()) << "still heading right";
}

}  // namespace
