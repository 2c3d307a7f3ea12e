#pragma once

#include <QImage>
#include <QRect>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"
#include "Screen.h"
#include "Windows.h"
#include "XInput.h"
#include "XSession.h"

namespace xdriver {

enum class Edition { Two, One };

// What the tests know of each program from outside: the path CMake built it at, its window's
// caption and the client size of its layout (at QT_SCALE_FACTOR 1).
struct Program {
    std::string path;
    std::string caption;
    QSize client;
};
const Program& program(Edition edition);
inline constexpr const char* form2Caption = "Form2";

// A twip value in the client pixels the layout puts it at (15 twips to a pixel).
constexpr int px(double twips) {
    return int(twips / 15.0);
}

// How a game is started when not as this tree built it: `wrapper` goes before the program on its
// command line (valgrind, strace), `path` names another build's program (the plain build's), and
// a slow start (valgrind) is given `windowTimeout` to show its window.
struct Launch {
    std::vector<std::string> wrapper;
    std::string path;
    std::chrono::milliseconds windowTimeout = std::chrono::seconds(60);
};

// One running game program and its main window: started on the session, its window waited for
// (the constructor throws with the program's output if it does not show), driven in client
// pixels of the layout, which `scale` (QT_SCALE_FACTOR) turns into screen pixels. The program is
// ended and reaped when the object goes.
class Game {
public:
    Game(XSession& session, Edition edition, Environment extra = {}, int scale = 1,
         Launch launch = {});

    Edition edition() const { return edition_; }
    int scale() const { return scale_; }
    Process& process() { return process_; }
    WindowId window() const { return window_; }
    const Windows& windows() const { return windows_; }
    XInput& input() { return input_; }
    XSession& session() { return session_; }

    // The client area on the screen, as it is now.
    QRect client() const { return windows_.client(window_); }
    QPoint toScreen(QPoint clientPixel) const;
    // The pointer to a client pixel (negative or past the edge: outside the window).
    void point(int x, int y);
    void focus() { windows_.focus(window_); }
    void key(const std::string& keysym);
    void keys(const std::vector<std::string>& keysyms);
    void keys(const std::string& keysym, int times);

    // The client area as the screen shows it, in screen pixels.
    QImage grab() const;
    // Polls grabs until `seen` holds for one; the last grab either way.
    QImage waitForScreen(const std::function<bool(const QImage&)>& seen,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // The whole screen into a numbered screenshot (when TEGULON_WINDOW_SHOTS is set).
    void shot(const std::string& what) const;

    // The pointer from x0 to x1 along client row y in `steps` moves, one tick apart, with
    // `button` (1 left, 3 right) held on the way if given. With a `paddleRow`, each move waits
    // until the paddle shows under it, so that none is merged with the next.
    void sweep(int y, int x0, int x1, int steps, int button = 0, int paddleRow = -1);
    // The window manager's frame grabbed by its bottom-right corner with the pointer and dragged
    // by dx, dy.
    void dragFrameCorner(int dx, int dy);
    // Shift held over a move: the ball's corner jumps to the pointer (edition 2).
    void placeBall(int x, int y);
    // The ball's centre in client pixels of the layout, if it is in sight.
    std::optional<QPoint> ball() const;
    // Polls until the ball's centre is within `tolerance` of `at`: where it was then seen, or
    // nothing if it never got there.
    std::optional<QPoint> waitForBall(
        QPoint at, int tolerance = 2,
        std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // The ball's speed along its faster axis in client pixels a second, from two looks `over`
    // apart with the ball placed at x, y first (edition 2; R and then Y mark when the placing
    // was taken, leaving every standing brick yellow); nothing if it hid.
    std::optional<double> ballSpeed(
        int x, int y, std::chrono::milliseconds over = std::chrono::milliseconds(300));
    // The centre of the paddle's black run on a client row of the layout.
    std::optional<int> paddleCentre(const QImage& grab, int row) const;
    // Polls until the paddle's centre on `row` is within `tolerance` of x.
    bool waitForPaddle(int row, int x, int tolerance = 2,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // Edition 2 played on to its game-over window, within `timeout`: the step raised with the
    // game's own key so that misses come fast, the paddle kept away from the ball, a ball on its
    // way down placed below the paddle, and the pointer kept moving over the bare field, where
    // the game-over check runs. The game-over window, if it showed.
    std::optional<WindowId> playToGameOver(std::chrono::milliseconds timeout);

    std::optional<int> waitExit(std::chrono::milliseconds timeout) {
        return process_.waitExit(timeout);
    }

private:
    XSession& session_;
    Edition edition_;
    int scale_;
    Windows windows_;
    XInput input_;
    Process process_;
    WindowId window_ = 0;
};

}  // namespace xdriver
