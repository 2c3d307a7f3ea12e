#include "Game.h"

#include <stdexcept>

#include "Wait.h"

namespace xdriver {

const Program& program(Edition edition) {
    static const Program two{TEGULON_ZORVIKS_PROGRAM, "Zorvik's Crazy Tegulon", {659, 548}};
    static const Program one{TEGULON_TEGULON_PROGRAM, "Form1", {659, 490}};
    return edition == Edition::Two ? two : one;
}

Game::Game(XSession& session, Edition edition, Environment extra, int scale)
    : session_(session),
      edition_(edition),
      scale_(scale),
      windows_(session.display()),
      input_(session),
      process_(session.start({program(edition).path}, extra)) {
    // A slow start (the sanitizers, a busy machine) is given its time; the window is there when it
    // is viewable at its laid-out client size, or as that size as the window manager allows.
    const auto found = windows_.waitFor({program(edition).caption, {}}, std::chrono::seconds(60));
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
