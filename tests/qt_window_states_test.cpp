// What each window tells the window system about its size and its menu entry, and what the host
// does when a window system maximises or fullscreens a window that keeps its size. On Qt's
// offscreen platform, which carries out any state it is asked for whatever the size hints say,
// as some window managers and Qt's own title bar on Wayland do.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>

#include "edition1/Form1.h"
#include "edition2/Program.h"
#include "qt/run/DesktopServices.h"
#include "qt/run/Host.h"
#include "qt/window/SizeRequests.h"

namespace {

constexpr QSize field(659, 548);  // 9885 x 8220 twips
const QSize anySize(0, 0), noLimit(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

TEST(WindowSizeHints, OnlyTheFormWithoutAMaximiseButtonPublishesAFixedSize) {
    tk::Application app;
    qt::Host host{app, {"ZorviksTegulon", "2.00"}};
    edition2::Program program{app};
    host.start(program.form1.form);
    QWidget* form1 = host.window(program.form1.form);
    ASSERT_NE(form1, nullptr);
    EXPECT_EQ(form1->minimumSize(), field);
    EXPECT_EQ(form1->maximumSize(), field);
    EXPECT_EQ(QGuiApplication::desktopFileName(), "io.github.tegulon.ZorviksTegulon");

    program.form1.Lives.setCaption("-1");  // the next move over the field ends the game
    program.form1.form.pointerMove(0, 0, 300 * 15, 420 * 15);
    QWidget* form2 = host.window(program.form2.form);
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(form2->minimumSize(), anySize);
    EXPECT_EQ(form2->maximumSize(), noLimit);
}

TEST(WindowSizeHints, EditionOneStaysResizableUnderItsOwnName) {
    tk::Application app;
    qt::Host host{app, {"Tegulon", "1.00"}};
    edition1::Form1 f{app};
    host.start(f.form);
    QWidget* window = host.window(f.form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->minimumSize(), anySize);
    EXPECT_EQ(window->maximumSize(), noLimit);
    EXPECT_EQ(QGuiApplication::desktopFileName(), "io.github.tegulon.Tegulon");
}

struct WholeScreenCase {
    const char* name;
    Qt::WindowState state;
};

class Edition2WholeScreen : public ::testing::TestWithParam<WholeScreenCase> {
protected:
    tk::Application app;
    qt::Host host{app, {"ZorviksTegulon", "2.00"}};
    edition2::Program program{app};
};

// The window system carries the state out (the window fills the screen) and the host turns it
// back: the field at its own size and place, the fixed size published again, and the game's
// Resize run on the way as on any change of size or state.
TEST_P(Edition2WholeScreen, IsTurnedBackToTheFieldsSizeAndPlace) {
    host.start(program.form1.form);
    QWidget* window = host.window(program.form1.form);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QPoint place = window->pos();
    int resizes = 0;
    auto pin = program.form1.form.onResize;
    program.form1.form.onResize = [&] {
        ++resizes;
        pin();
    };

    bool filled = false;
    QObject::connect(window->windowHandle(), &QWindow::widthChanged, window, [&](int w) {
        if (w > field.width()) filled = true;
    });
    window->windowHandle()->setWindowStates(GetParam().state);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return filled && window->windowState() == Qt::WindowNoState && window->size() == field &&
               window->minimumSize() == field && window->maximumSize() == field;
    })) << "state "
        << int(window->windowState()) << ", " << window->width() << "x" << window->height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->pos() == place; }))
        << window->x() << "," << window->y() << " for " << place.x() << "," << place.y();
    EXPECT_GT(resizes, 0);
    EXPECT_EQ(program.form1.form.windowState(), tk::WindowState::Normal);
    EXPECT_EQ(program.form1.form.width(), 10005);
    EXPECT_EQ(program.form1.form.height(), 8625);
}

// A window system that takes the state off as it is turned back but leaves the window at the
// screen's size (some window managers do): the host asks for the field's size again once the
// refusal has had its moment, and the window is back at it. The ball's timers are off, so that no
// tick asks for the size on the way.
TEST_P(Edition2WholeScreen, IsTurnedBackFromTheBigSizeTheStateLeaves) {
    for (tk::Timer* t : {&program.form1.tmrLeft, &program.form1.tmrUp, &program.form1.tmrRight,
                         &program.form1.tmrDown})
        t->setEnabled(false);
    host.start(program.form1.form);
    QWidget* window = host.window(program.form1.form);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QWindow* handle = window->windowHandle();
    const QSize big = handle->screen()->size();
    bool left = false;
    QObject::connect(handle, &QWindow::windowStateChanged, window, [&](Qt::WindowState s) {
        if (s != Qt::WindowNoState || left) return;
        left = true;
        handle->resize(big);  // before the host has seen the old size the platform puts back
    });
    handle->setWindowStates(GetParam().state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return left && window->size() == big; }))
        << "never left at " << big.width() << "x" << big.height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == field; }))
        << window->width() << "x" << window->height() << ", state " << int(window->windowState());
    EXPECT_EQ(window->minimumSize(), field);
    EXPECT_EQ(window->maximumSize(), field);
}

// A window manager that answers the size asked with its own, no button held (a tile), insists: the
// window plays at that size and asks nothing more, until its size changes. The same answer
// during a drag of the frame is asked again once the drag can have ended.
TEST(SizeRequests, TakesTheSizeAWindowManagerInsistsOnAndOnlyThat) {
    const QSize pinned(659, 548), tile(1276, 1020), otherTile(638, 1020);
    struct Step {
        const char* what;
        std::optional<QSize> resizedTo;
        bool held;
        std::int64_t at;
        bool ask;
    };
    qt::SizeRequests sizes;
    QSize current = pinned;
    for (const Step& s : {
             Step{"tiled: ask for the field's size", tile, false, 0, true},
             Step{"the tile again, no button held: taken", tile, false, 100, false},
             Step{"and asked nothing more, however late", std::nullopt, false, 5000, false},
             Step{"another tile: asked once", otherTile, false, 6000, true},
             Step{"refused the same way: taken", otherTile, false, 6100, false},
             Step{"floating again at its own size", pinned, false, 7000, false},
             Step{"a drag: ask back", tile, true, 8000, true},
             Step{"refused while the button is held: not taken", tile, true, 8050, false},
             Step{"the retry asks again", std::nullopt, false, 8200, true},
         }) {
        SCOPED_TRACE(s.what);
        if (s.resizedTo) sizes.resized(current = *s.resizedTo, s.at, s.held);
        const qt::SizeRequests::Decision d = sizes.decide(pinned, current, s.at);
        EXPECT_EQ(d.ask, s.ask);
        if (d.ask) sizes.resized(current = pinned, s.at, s.held);  // Qt takes it at once
    }
}

INSTANTIATE_TEST_SUITE_P(States, Edition2WholeScreen,
                         ::testing::Values(WholeScreenCase{"Maximised", Qt::WindowMaximized},
                                           WholeScreenCase{"FullScreen", Qt::WindowFullScreen}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Platform, WaylandNativelyWhereQtCanElseX11) {
    struct Case {
        qt::DesktopOffer offer;
        const char* platform;
    };
    for (const Case& c : {
             Case{{.waylandDisplay = true, .x11Display = true, .waylandPlugin = true},
                  "wayland;xcb"},
             Case{{.waylandDisplay = true, .x11Display = false, .waylandPlugin = true}, "wayland"},
             // Without Qt's Wayland platform: XWayland, and no warning from Qt's attempt first.
             Case{{.waylandDisplay = true, .x11Display = true, .waylandPlugin = false}, "xcb"},
             Case{{.waylandDisplay = false, .x11Display = true, .waylandPlugin = true}, "xcb"},
             // A compositor alone that Qt cannot talk to: the X display is what is missing.
             Case{{.waylandDisplay = true, .x11Display = false, .waylandPlugin = false}, "xcb"},
             Case{{.waylandDisplay = false, .x11Display = false, .waylandPlugin = true}, ""},
         }) {
        EXPECT_EQ(qt::platformFor(c.offer), c.platform)
            << c.offer.waylandDisplay << c.offer.x11Display << c.offer.waylandPlugin;
    }
}

}  // namespace
