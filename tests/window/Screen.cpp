#include "Screen.h"

// Before Xlib, whose macros (None, Bool) would otherwise rewrite GoogleTest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace xdriver {

namespace {

// Counts the zero bits below the mask's lowest set bit: 0xf800 gives 11. The test for a zero mask
// keeps the loop from running forever.
int shift(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Scales one colour field to 0..255 by its own maximum, so that a full field gives 255 at any
// depth: with mask 0xf800 the maximum is 31, and a field of 16 becomes 16 * 255 / 31 = 131. An
// empty mask returns early, as it would make that maximum zero and divide by it.
int channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    const unsigned long v = (pixel & mask) >> shift(mask);
    const unsigned long max = mask >> shift(mask);
    return int(v * 255 / max);
}

// Pixels of an XImage as RGB, whatever the visual: masks for TrueColor, the colour map for the
// rest (an 8-bit PseudoColor screen).
QImage toQImage(Display* display, XImage* image) {
    QImage out(image->width, image->height, QImage::Format_RGB32);
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    const bool trueColour = visual->c_class == TrueColor || visual->c_class == DirectColor;
    // Each XQueryColor is a round trip to the server, so a pixel value is asked for once and
    // remembered.
    std::map<unsigned long, QRgb> colours;
    for (int y = 0; y < image->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            if (trueColour) {
                line[x] = qRgb(channel(p, visual->red_mask), channel(p, visual->green_mask),
                               channel(p, visual->blue_mask));
                continue;
            }
            auto [it, fresh] = colours.try_emplace(p, 0);
            if (fresh) {
                XColor c{};
                c.pixel = p;
                XQueryColor(display, DefaultColormap(display, DefaultScreen(display)), &c);
                // XColor has 16 bits a channel; the high byte is kept, so 0xffff becomes 255.
                it->second = qRgb(c.red >> 8, c.green >> 8, c.blue >> 8);
            }
            line[x] = it->second;
        }
    }
    return out;
}

bool isBallGrey(QRgb p) {
    return (p & 0xffffff) == 0x808080;
}

}  // namespace

QImage grabScreen(Display* display, QRect area) {
    const int s = DefaultScreen(display);
    const QRect screen(0, 0, DisplayWidth(display, s), DisplayHeight(display, s));
    if (area.isNull()) area = screen;
    QImage out(area.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    // XGetImage fails with BadMatch if the rectangle reaches past the root window, so only the
    // part on the screen is asked for.
    const QRect visible = area & screen;
    if (visible.isEmpty()) return out;
    XImage* image =
        XGetImage(display, RootWindow(display, s), visible.x(), visible.y(),
                  unsigned(visible.width()), unsigned(visible.height()), AllPlanes, ZPixmap);
    if (!image) return out;
    const QImage part = toQImage(display, image);
    XDestroyImage(image);
    // Where the visible part starts inside the result: an area starting at x = -10 has its first
    // screen column at x = 10, and the columns before it stay black.
    const QPoint at = visible.topLeft() - area.topLeft();
    for (int y = 0; y < part.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(part.constScanLine(y)), part.width(),
                    reinterpret_cast<QRgb*>(out.scanLine(y + at.y())) + at.x());
    return out;
}

std::optional<BallSeen> findBall(const QImage& image) {
    // Kept: grey pixels whose whole neighbourhood of radius 2 is grey too; the disc's core
    // survives, a stray grey pixel of a frame or a glyph does not.
    constexpr int r = 2;
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    const auto grey = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               isBallGrey(image.pixel(x, y));
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!grey(x, y)) continue;
            bool core = true;
            for (int dy = -r; dy <= r && core; ++dy)
                for (int dx = -r; dx <= r && core; ++dx)
                    if (dx * dx + dy * dy <= r * r) core = grey(x + dx, y + dy);
            if (!core) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (right < 0) return std::nullopt;
    const QPoint centre((left + right) / 2, (top + bottom) / 2);
    // Far larger than any ball the field can show whole: two grey things, not one ball.
    if (right - left > 400 || bottom - top > 400) return std::nullopt;
    int a = centre.x(), b = centre.x();
    while (grey(a - 1, centre.y())) --a;
    while (grey(b + 1, centre.y())) ++b;
    return BallSeen{centre, b - a + 1, QSize(right - left + 1, bottom - top + 1)};
}

std::optional<std::pair<int, int>> darkRun(const QImage& image, int row, int darkness) {
    if (row < 0 || row >= image.height()) return std::nullopt;
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, row);
        if (qRed(p) < darkness && qGreen(p) < darkness && qBlue(p) < darkness) {
            if (first < 0) first = x;
            last = x;
        }
    }
    if (first < 0) return std::nullopt;
    // Lighter pixels between the two ends are not looked at: dark at 10 to 20 and at 50 gives {10,
    // 50}.
    return std::pair{first, last};
}

int darkCount(const QImage& image, QRect area, int darkness) {
    int n = 0;
    // Clipped so that pixel() is not asked for a place outside the image; an area wholly outside
    // counts 0.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qRed(p) < darkness && qGreen(p) < darkness && qBlue(p) < darkness;
        }
    return n;
}

std::string saveShot(const QImage& image, const std::string& what) {
    const char* dir = std::getenv("TEGULON_WINDOW_SHOTS");
    if (!dir || !*dir) return {};
    static std::atomic<int> number{0};
    std::string test = "window";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        test = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would be taken for directories in the
    // path.
    for (char& c : test)
        if (c == '/') c = '_';
    std::filesystem::create_directories(dir);
    char n[8];
    std::snprintf(n, sizeof n, "%02d", ++number);
    const auto file = std::filesystem::path(dir) / (test + "-" + n + "-" + what + ".png");
    image.save(QString::fromStdString(file.string()));
    return file.string();
}

}  // namespace xdriver
