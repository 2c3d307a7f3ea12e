#include "Game.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "Field.h"
#include "Wait.h"

namespace xdriver {

const Program& program(Edition edition) {
    static const Program two{TEGULON_ZORVIKS_PROGRAM, "Zorvik's Crazy Tegulon", {659, 548}};
    static const Program one{TEGULON_TEGULON_PROGRAM, "Form1", {659, 490}};
    return edition == Edition::Two ? two : one;
}

namespace {

std::vector<std::string> commandLine(Edition edition, const Launch& launch) {
    std::vector<std::string> argv = launch.wrapper;
    argv.push_back(launch.path.empty() ? program(edition).path : launch.path);
    return argv;
}

}  // namespace

Game::Game(XSession& session, Edition edition, Environment extra, int scale, Launch launch)
    : session_(session),
      edition_(edition),
      scale_(scale),
      windows_(session.display()),
      input_(session),
      process_(session.start(commandLine(edition, launch), extra)) {
    // A slow start (the sanitizers, a busy machine) is given its time; the window is there when it
    // is viewable at its laid-out client size, or as that size as the window manager allows.
    std::optional<WindowId> found;
    waitUntil(
        [&] {
            // A frame may bear its client's title (mutter 44 and later frame a window in one of
            // their mutter-x11-frames client's): the game's is the one that holds no other.
            const WindowMatch match{program(edition).caption, {}};
            const auto all = windows_.find(match), anyState = windows_.find(match, false);
            const auto own = std::find_if(all.begin(), all.end(), [&](WindowId w) {
                return std::none_of(anyState.begin(), anyState.end(),
                                    [&](WindowId other) { return windows_.holds(w, other); });
            });
            if (own != all.end()) found = *own;
            return found || !process_.running();
        },
        launch.windowTimeout, std::chrono::milliseconds(50));
    if (!found)
        throw std::runtime_error("no window \"" + program(edition).caption + "\" from " +
                                 process_.name() + (process_.running() ? "" : " (it ended)") +
                                 ": " + process_.output());
    window_ = *found;
}

QPoint Game::toScreen(QPoint p) const {
    return client().topLeft() + p * scale_;
}

void Game::point(int x, int y) {
    input_.moveTo(toScreen({x, y}));
}

void Game::key(const std::string& keysym) {
    focus();
    input_.tap(keysym);
}

void Game::keys(const std::vector<std::string>& keysyms) {
    focus();
    input_.tap(keysyms);
}

void Game::keys(const std::string& keysym, int times) {
    focus();
    for (int i = 0; i < times; ++i) input_.tap(keysym);
}

QImage Game::grab() const {
    return grabScreen(session_.display(), client());
}

QImage Game::waitForScreen(const std::function<bool(const QImage&)>& seen,
                           std::chrono::milliseconds timeout) const {
    QImage last;
    waitUntil(
        [&] {
            last = grab();
            return seen(last);
        },
        timeout, std::chrono::milliseconds(50));
    return last;
}

void Game::shot(const std::string& what) const {
    const char* dir = std::getenv("TEGULON_WINDOW_SHOTS");
    if (dir && *dir) saveShot(grabScreen(session_.display()), what);
}

void Game::sweep(int y, int x0, int x1, int steps, int button, int paddleRow) {
    point(x0, y);
    if (button) input_.press(button);
    for (int i = 1; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps;
        point(x, y);
        if (paddleRow >= 0)
            waitForPaddle(paddleRow, x, 1);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(16));  // paced like a hand
    }
    if (button) input_.release(button);
}

void Game::dragFrameCorner(int dx, int dy) {
    const QRect frame = windows_.frame(window_);
    // Openbox's bottom handle carries a grip at each corner; a window of fixed size gets no handle,
    // and then the corner of its border is all the frame there is to take hold of.
    QPoint grip = frame.bottomRight() - QPoint(3, 2);
    if (client().contains(grip)) grip = frame.bottomRight();
    input_.moveTo(grip);
    input_.press(1);
    constexpr int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        input_.moveTo(grip + QPoint(dx * i / steps, dy * i / steps));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    input_.release(1);
}

void Game::placeBall(int x, int y) {
    point(x - 1, y);
    const auto shift = input_.hold("Shift_L");
    point(x, y);
}

std::optional<QPoint> Game::ball() const {
    const auto seen = findBall(grab());
    if (!seen) return std::nullopt;
    return seen->centre / scale_;
}

std::optional<double> Game::ballSpeed(int x, int y, std::chrono::milliseconds over) {
    // A ball can pass behind a label or the paddle: a few tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        placeBall(x, y);
        // R after the moves, and the wall seen red: the program has taken the moves, so the
        // first look is at the placed ball, not at where it stood before. Y puts the colour back.
        key("r");
        waitForScreen([](const QImage& i) { return field::wallIs(i, field::red); });
        const auto t0 = std::chrono::steady_clock::now();
        const auto a = ball();
        std::this_thread::sleep_for(over);
        const auto t1 = std::chrono::steady_clock::now();
        const auto b = ball();
        key("y");
        if (!a || !b) continue;
        const QPoint d = *b - *a;
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        return std::max(std::abs(d.x()), std::abs(d.y())) / seconds;
    }
    return std::nullopt;
}

std::optional<WindowId> Game::playToGameOver(std::chrono::milliseconds timeout) {
    keys("equal", 200);  // Speed 250: a trip down the field in about half a second
    std::optional<WindowId> over;
    int wiggle = 0;
    waitUntil(
        [&] {
            const auto form2 = windows_.find({form2Caption, {}});
            if (!form2.empty()) over = form2.front();
            if (over) return true;
            const auto a = ball();
            const auto b = ball();
            wiggle = 3 - wiggle;
            if (a && b && b->y() > a->y() && b->y() < px(7440)) {
                // Under the paddle's top it cannot be caught, and it goes on down to a miss.
                placeBall(b->x() - px(105), px(7725));
                return false;
            }
            // The far side of the field from the ball, on the bare field below the wall.
            const int x = b && b->x() < program(Edition::Two).client.width() / 2 ? 600 : 60;
            point(x + wiggle, 455);
            return false;
        },
        timeout, std::chrono::milliseconds(10));
    return over;
}

std::optional<QPoint> Game::waitForBall(QPoint at, int tolerance,
                                        std::chrono::milliseconds timeout) const {
    std::optional<QPoint> seen;
    waitUntil(
        [&] {
            seen = ball();
            return seen && (*seen - at).manhattanLength() <= tolerance;
        },
        timeout, std::chrono::milliseconds(50));
    if (seen && (*seen - at).manhattanLength() > tolerance) seen.reset();
    return seen;
}

std::optional<int> Game::paddleCentre(const QImage& image, int row) const {
    const auto run = darkRun(image, row * scale_ + scale_ / 2);
    if (!run) return std::nullopt;
    return (run->first + run->second) / 2 / scale_;
}

bool Game::waitForPaddle(int row, int x, int tolerance, std::chrono::milliseconds timeout) const {
    bool there = false;
    waitForScreen(
        [&](const QImage& image) {
            const auto c = paddleCentre(image, row);
            there = c && std::abs(*c - x) <= tolerance;
            return there;
        },
        timeout);
    return there;
}

}  // namespace xdriver
