#pragma once

#include <QSize>
#include <cstdint>
#include <optional>

namespace qt {

// When to ask the window system for the size the game wants. The window manager may refuse a size
// or alter it (a window larger than the screen, say), and a game whose Resize handler insists on
// its size would ask again at every answer, forever. So a size is not asked for again while the
// window shows the answer just given to the same request; a refusal is asked again answerMs after
// the request, and so on while it lasts, as a drag of the frame refuses every request until the
// player lets go, however long the button is held. A running game looks again at every tick
// anyway; a paused one has only these retries.
//
// A refusal that comes with no pointer button held is no drag: the window manager insists (a
// tiling layout, a kiosk), and the window plays at the size given, asked nothing more until its
// size changes again.
class SizeRequests {
public:
    // How long after a request a different size counts as the window manager's answer to it.
    static constexpr std::int64_t answerMs = 200;

    struct Decision {
        bool ask = false;                     // ask for the wanted size now
        std::optional<std::int64_t> retryAt;  // else decide again at this time
    };

    // The game wants `wanted`; the window is `current`; `nowMs` is monotonic.
    Decision decide(QSize wanted, QSize current, std::int64_t nowMs);

    // The window has become `size` at `nowMs`, with a pointer button held on the screen or not
    // (a window manager's drag of the frame holds one).
    void resized(QSize size, std::int64_t nowMs, bool buttonHeld);

    // The size the window manager insists on; an invalid size when it does not.
    QSize given() const { return given_; }

private:
    std::optional<QSize> asked_;
    std::int64_t askedAt_ = 0;
    std::optional<QSize> answer_;
    std::optional<std::int64_t> retryAt_;
    QSize given_;  // what the window manager insists on (invalid: nothing)
};

}  // namespace qt
