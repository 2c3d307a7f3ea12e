#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>
#include <string>
#include <utility>

struct _XDisplay;

namespace xdriver {

// The screen as the X server holds it (XGetImage of the root), so a grab shows exactly what the
// window manager and the programs put there. Parts of `area` off the screen come back black.
QImage grabScreen(_XDisplay* display, QRect area = {});

// The ball: the grey (128, 128, 128) disc. `centre` is in the image's pixels; `width` the widest
// grey run through it; `extent` the box around every grey disc's core, no wider than the ball
// where one ball shows. The odd grey pixel of a frame or a glyph is not taken for it.
struct BallSeen {
    QPoint centre;
    int width = 0;
    QSize extent;
};
std::optional<BallSeen> findBall(const QImage& image);

// The first and last x of the dark pixels (every channel below `darkness`) on one row: the
// paddle's black run.
std::optional<std::pair<int, int>> darkRun(const QImage& image, int row, int darkness = 60);
int darkCount(const QImage& image, QRect area, int darkness = 80);

// Saves a numbered screenshot when TEGULON_WINDOW_SHOTS names a directory (that is how a person
// watches the tests play); named after the running test and `what`. Returns the file, or "".
std::string saveShot(const QImage& image, const std::string& what);

}  // namespace xdriver
