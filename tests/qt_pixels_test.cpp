// Both editions' windows, pixel for pixel, against reference pictures in tests/data/pixels: the
// painter may get faster, but never paint a different pixel. Each state is checked twice: the
// window rendered afresh (grab), and what the window really shows after painting only what each
// change touched (the backing store, read back from the offscreen screen), so a stale cache or a
// box left unpainted shows too.
//
// Run at scale 1 and again with QT_SCALE_FACTOR=2 (ctest does both); at scale 1 each window is also
// rendered at twice the resolution. After an intended change of the picture, remake the references
// from a build of it with
//   TEGULON_PIXELS_REMAKE=1 BUILD/qt_tests --gtest_filter='Pixels*'
//   TEGULON_PIXELS_REMAKE=1 QT_SCALE_FACTOR=2 BUILD/qt_tests --gtest_filter='Pixels*'
// and look at every picture that changed before committing it. The references hold the labels
// as DejaVu Sans Condensed (fonts-dejavu-extra) draws them: on a machine without that face the
// tests say which one they found instead. A picture that differs is saved under the build tree
// (tests/pixels-failures), named in the failure.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "edition1/Form1.h"
#include "edition2/Program.h"
#include "fonts/FontFace.h"
#include "qt/paint/Fonts.h"
#include "qt/paint/Painter.h"
#include "qt/paint/Twips.h"
#include "qt/run/Host.h"
#include "toolkit/Colour.h"

namespace {

bool remaking() {
    const char* v = std::getenv("TEGULON_PIXELS_REMAKE");
    return v && *v && std::string(v) != "0";
}

QString referencePath(const QString& name) {
    return QStringLiteral(TEGULON_PIXELS_DIR "/%1.png").arg(name);
}

// Empty when the two are the same picture; else where and how they first differ.
std::string difference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) +
               ", expected " + std::to_string(expected.width()) + "x" +
               std::to_string(expected.height());
    int count = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x)
            if (a[x] != e[x] && count++ == 0) first = QPoint(x, y);
    }
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first.x()) +
           ", " + std::to_string(first.y()) + ")";
}

QImage opaque(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(1);
    return out;
}

// What the window shows on its screen: the backing store as the painting left it.
QImage shown(QWidget* w) {
    QApplication::processEvents();
    QBackingStore* store = w->backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image)
        return {};
    return opaque(*static_cast<const QImage*>(store->paintDevice()));
}

// The window drawn afresh, all of it, at `ratio` device pixels to a logical one.
QImage rendered(QWidget* w, qreal ratio) {
    QImage image(w->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);  // any pixel the painter leaves alone shows
    w->render(&image);
    return opaque(image);
}

void expectPicture(const QImage& actual, const QString& name, const char* how) {
    const QString path = referencePath(name);
    if (remaking()) {
        QDir().mkpath(QStringLiteral(TEGULON_PIXELS_DIR));
        ASSERT_TRUE(actual.save(path, "PNG")) << path.toStdString();
        return;
    }
    const QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << "no reference " << path.toStdString();
    const std::string diff = difference(actual, opaque(expected));
    if (!diff.empty()) {
        QDir().mkpath(QStringLiteral(TEGULON_PIXELS_FAILURES));
        const QString saved =
            QDir(QStringLiteral(TEGULON_PIXELS_FAILURES)).filePath(name + "-" + how + ".png");
        actual.save(saved, "PNG");
        ADD_FAILURE() << name.toStdString() << " (" << how << "): " << diff << "; saved as "
                      << saved.toStdString();
    }
}

// The references were made with the labels in DejaVu Sans Condensed: with any other face every
// state differs, and the failure says which face this machine has instead.
void expectReferenceFace() {
    if (remaking()) return;
    const fonts::Drawn d = fonts::drawnWith(qt::toQFont(tk::Font{"MS Sans Serif", 18}, 96));
    ASSERT_TRUE(d.family == "DejaVu Sans" && d.style == "Condensed" && d.upright)
        << "the labels are drawn in " << d.text()
        << "; the references were made with DejaVu Sans Condensed from DejaVuSansCondensed.ttf "
           "(fonts-dejavu-extra, which tools/setup installs)";
}

// `name` at this window's scale: as shown and as rendered; at scale 1 also rendered twice as
// fine, which must match the picture of the real scale 2 unless the window has `styled` controls.
void checkWindow(QWidget* window, const QString& name, bool styled = false) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    const qreal ratio = window->devicePixelRatio();
    if (ratio != 1 && ratio != 2) GTEST_SKIP() << "references exist for scales 1 and 2";
    const QString scaled = ratio == 1 ? name : name + "@2x";
    expectPicture(shown(window), scaled, "shown");
    if (remaking()) return;
    expectPicture(rendered(window, ratio), scaled, "rendered");
    // The desktop's style draws a button's frame for the screen's scale, not the image's.
    if (ratio == 1 && !styled) expectPicture(rendered(window, 2), name + "@2x", "rendered-at-2");
}

// A still window whose every state comes from the test: the direction timers stopped at once,
// before the real clock could tick.
struct PixelWindow {
    tk::Application app;
    qt::Host host;
    QWidget* window = nullptr;
    core::PlayField* field = nullptr;

    explicit PixelWindow(qt::ProgramInfo info) : host(app, std::move(info)) {}

    void start(core::PlayField& f) {
        field = &f;
        host.start(f.form);
        for (tk::Timer* t : {&f.tmrLeft, &f.tmrRight, &f.tmrUp, &f.tmrDown}) t->setInterval(0);
        window = host.window(f.form);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void key(Qt::Key k, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(window, &e);
    }

    void pointer(QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(window, &e);
    }

    // Model changes made by the test reach the window with the next event, as the game's would.
    void paintChanges() { key(Qt::Key_F1); }

    void check(const QString& name) { checkWindow(window, name); }
};

void hideBricks(const core::BrickArray& bricks, int from, int to) {
    for (int i = from; i <= to; ++i) bricks(i).setVisible(false);
}

TEST(Pixels, Edition2) {
    ASSERT_NO_FATAL_FAILURE(expectReferenceFace());
    PixelWindow w({"ZorviksTegulon", "2.00"});
    edition2::Program program(w.app);
    edition2::Form1& f = program.form1;
    w.start(f.field);
    w.check("edition2-start");

    // Mid-game: the paddle moved by the pointer, bricks gone and hit, the counters up, the ball
    // between the wall and the paddle, partly over a label's row.
    w.pointer(QPointF(200, 480));
    hideBricks(f.field.bricks, 0, 11);
    hideBricks(f.field.bricks, 40, 43);
    f.field.bricks.setColour(f.Alien(20), tk::colour::orange);
    f.field.bricks.setColour(f.Alien(61), tk::colour::red);
    f.Kill.setCaption("1234");
    f.TheDead.setCaption("16");
    f.Lives.setCaption("4.373");
    f.Ball.setLeft(3000);
    f.Ball.setTop(6100);
    w.paintChanges();
    w.check("edition2-midgame");

    // One more hit on a brick already hit, and the ball passing over the score's label.
    f.field.bricks.setColour(f.Alien(20), tk::colour::red);
    f.Ball.setLeft(f.Kill.left() + 100);
    f.Ball.setTop(f.Kill.top() - 50);
    w.paintChanges();
    w.check("edition2-hit");

    w.key(Qt::Key_O, "o");
    w.check("edition2-orange");
    w.key(Qt::Key_R, "r");
    w.check("edition2-red");

    // The largest ball the full-stop key makes, from where the ball was.
    for (int i = 0; i < 20; ++i) w.key(Qt::Key_Period, ".");
    ASSERT_GT(f.Ball.width(), 1e7f);
    w.check("edition2-largest-ball");

    // And back to the smallest, over the bare field.
    for (int i = 0; i < 30; ++i) w.key(Qt::Key_Comma, ",");
    f.Ball.setLeft(4000);
    f.Ball.setTop(7000);
    w.paintChanges();
    w.check("edition2-smallest-ball");

    // Game over: the last life gone, and the pointer on the bare field finds it.
    f.Lives.setCaption("-1");
    w.pointer(QPointF(300, 420));
    ASSERT_TRUE(program.form2.form.isVisible());
    checkWindow(w.host.window(program.form2.form), "edition2-game-over", true);
}

TEST(Pixels, Edition1) {
    ASSERT_NO_FATAL_FAILURE(expectReferenceFace());
    PixelWindow w({"Tegulon", "1.00"});
    edition1::Form1 f(w.app);
    w.start(f.field);
    w.check("edition1-start");

    w.pointer(QPointF(150, 470));
    hideBricks(f.field.bricks, 0, 9);
    hideBricks(f.field.bricks, 70, 72);
    f.field.bricks.setColour(f.Block(30), tk::colour::orange);
    f.field.bricks.setColour(f.Block(31), tk::colour::red);
    f.Lives.setCaption("17");
    f.Ball.setLeft(5000);
    f.Ball.setTop(5500);
    w.paintChanges();
    w.check("edition1-midgame");

    f.field.bricks.setColour(f.Block(30), tk::colour::red);
    f.Block(31).setVisible(false);
    f.Ball.setLeft(f.Lives.left() - 100);
    f.Ball.setTop(f.Lives.top() + 20);
    w.paintChanges();
    w.check("edition1-hit");
}

}  // namespace

// The ball, the paddle and a label copied from pictures of them land on the same pixels as the
// same controls drawn, at every place within a pixel that a position in twips gives them, at the
// ball's sizes and both scales.
TEST(Pixels, PicturesAreTheControlsDrawn) {
    PixelWindow w({"ZorviksTegulon", "2.00"});
    edition2::Program program(w.app);
    edition2::Form1& f = program.form1;
    w.start(f.field);
    int compared = 0;
    const auto expectSame = [&](const QRect& box, const std::string& what) {
        for (const qreal ratio : {1.0, 2.0}) {
            QImage images[2];
            for (const bool pictures : {false, true}) {
                QImage& image = images[pictures];
                image = QImage(box.size() * ratio, QImage::Format_RGB32);
                image.setDevicePixelRatio(ratio);
                QPainter p(&image);
                p.translate(-box.topLeft());
                qt::paintForm(p, f.form, box, *w.window, nullptr, {pictures});
            }
            const std::string diff = difference(images[1], images[0]);
            ASSERT_TRUE(diff.empty()) << what << ", scale " << ratio << ": " << diff;
            ++compared;
        }
    };
    for (int dx = 0; dx < 15; ++dx)
        for (int dy = 0; dy < 15; ++dy) {
            const std::string at = " at +" + std::to_string(dx) + ",+" + std::to_string(dy);
            for (const bool border : {true, false})
                for (const float size : {105.f, 210.f, 420.f, 840.f}) {
                    f.Ball.setBorder(border);
                    f.Ball.setWidth(size);
                    f.Ball.setHeight(size);
                    f.Ball.setLeft(3000 + float(dx));
                    f.Ball.setTop(6000 + float(dy) + size);  // below the wall, over bare field
                    expectSame(QRect(190, 390, 80, 80), "ball " + std::to_string(size) + at);
                }
            f.Ball.setTop(1);  // out of the way, under the wall
            f.Padle.setLeft(600 + float(dx));
            f.Padle.setTop(6600 + float(dy));
            expectSame(QRect(30, 430, 120, 40), "paddle" + at);
            f.Kill.setLeft(1560 + float(dx));
            f.Kill.setTop(7800 + float(dy));
            f.Kill.setCaption(std::to_string(dx * 100 + dy));
            expectSame(QRect(95, 510, 150, 38), "score label" + at);
        }
    EXPECT_EQ(compared, 15 * 15 * 10 * 2);
}

// The window keeps one painter from tick to tick: after a paint of anything, with any state it
// was left in, it paints the pixels a fresh painter does.
TEST(Pixels, APainterKeptFromPaintToPaintPaintsWhatAFreshOneDoes) {
    PixelWindow w({"ZorviksTegulon", "2.00"});
    edition2::Program program(w.app);
    edition2::Form1& f = program.form1;
    w.start(f.field);
    const QRect whole(QPoint(), w.window->size());
    const struct {
        const char* what;
        std::function<void()> change;
        QRegion boxes;
    } scenes[] = {
        {"start", [] {}, whole},
        {"the ball over the score's label, the score up",
         [&] {
             f.Ball.setLeft(f.Kill.left() + 100);
             f.Ball.setTop(f.Kill.top() - 50);
             f.Kill.setCaption("1234");
         },
         QRegion(QRect(90, 500, 120, 48)) + QRect(300, 300, 40, 40)},
        {"a hit brick and the paddle moved",
         [&] {
             f.field.bricks.setColour(f.Alien(20), tk::colour::red);
             f.Padle.setLeft(2000);
         },
         QRegion(QRect(0, 40, 659, 120)) + QRect(0, 430, 659, 40)},
        {"a large ball over the wall",
         [&] {
             f.Ball.setWidth(2000);
             f.Ball.setHeight(2000);
             f.Ball.setTop(900);
         },
         whole},
    };
    QImage kept(whole.size(), QImage::Format_RGB32);
    QPainter p(&kept);
    for (const auto& scene : scenes) {
        scene.change();
        QImage fresh = kept.copy();
        qt::paintBoxes(p, f.form, scene.boxes, *w.window, nullptr);
        {
            QPainter q(&fresh);
            qt::paintBoxes(q, f.form, scene.boxes, *w.window, nullptr);
        }
        const std::string diff = difference(kept, fresh);
        EXPECT_TRUE(diff.empty()) << scene.what << ": " << diff;
    }
}

// The ball's boxes on the open field are written straight into the window's image: they hold the
// pixels the painter paints there, for the ball at each size and place within a pixel, across the
// window's edges, next to the paddle, and gone.
TEST(Pixels, BoxesWrittenIntoTheImageHoldThePaintersPixels) {
    PixelWindow w({"ZorviksTegulon", "2.00"});
    edition2::Program program(w.app);
    edition2::Form1& f = program.form1;
    w.start(f.field);
    const QSize size = w.window->size();
    const float k = tk::twipsPerPixel;
    QImage written(size, QImage::Format_RGB32), drawn(size, QImage::Format_RGB32);
    QPainter kept(&written);
    const auto paint = [&](const QRegion& boxes) {
        qt::paintBoxes(kept, f.form, boxes, *w.window, nullptr);
        QPainter p(&drawn);
        qt::paintBoxes(p, f.form, boxes, *w.window, nullptr, {true, false});
    };
    paint(QRect(QPoint(), size));
    for (const bool border : {true, false})
        for (const float ball : {105.f, 210.f, 420.f, 840.f}) {
            f.Ball.setBorder(border);
            f.Ball.setWidth(ball);
            f.Ball.setHeight(ball);
            const struct {
                const char* what;
                float left, top;
            } places[] = {
                {"open field", 3000, 6000},
                {"past the left edge", -ball / 2, 6100},
                {"past the right edge", float(size.width()) * k - ball / 2, 6200},
                {"on the paddle", f.Padle.left() + 200, f.Padle.top() - ball / 2},
                {"open field again", 4000, 5500},
            };
            for (const auto& place : places)
                for (int step = 0; step < 16; ++step) {
                    host::ChangedBoxes boxes;
                    boxes.add(host::dirtyPixels(f.Ball.bounds(), qt::pixelSize(*w.window)));
                    f.Ball.setLeft(place.left + float(step * 7));
                    f.Ball.setTop(place.top + float(step * 4));
                    f.Ball.setVisible(step != 15);
                    boxes.add(host::dirtyPixels(f.Ball.bounds(), qt::pixelSize(*w.window)));
                    paint(qt::toQRegion(boxes.take()));
                    const std::string diff = difference(written, drawn);
                    ASSERT_TRUE(diff.empty()) << "ball " << ball << (border ? " bordered, " : ", ")
                                              << place.what << ", step " << step << ": " << diff;
                }
        }
}
