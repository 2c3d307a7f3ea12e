#pragma once

#include <functional>

namespace tk {
class Form;
}

namespace qt {

// Pointer moves as the desktop the game was made for reports them: while moves wait in the queue,
// a program sees the latest position when it looks, not every step of the way. A move that the
// window system hands over is held; the moves after it in the same pass of the event loop with the
// same form, buttons and modifiers merge into it, and the last of them reaches the toolkit once
// the loop has taken every event that was waiting. A move with other buttons or modifiers, and
// every other call into the toolkit (Host::deliver), first delivers the one held, so nothing is
// reordered. A flood of moves then costs one handler run and one repaint per pass, not per move.
//
// One pointer per program, so one held move for the whole program.
namespace pointerMoves {

using Deliver = std::function<void(const std::function<void()>&)>;

void hold(tk::Form& form, int buttons, int shift, float x, float y, const Deliver& deliver);

// The same for a move that its caller takes (takeHeld) before the loop looks again.
void keep(tk::Form& form, int buttons, int shift, float x, float y, const Deliver& deliver);

// Delivers the move held, if any, now.
void deliverHeld();

// The call that delivers the move held, for the caller to run; empty if none is held.
std::function<void()> takeHeld();

// Drops the move held without delivering it: its host is going.
void forget();

}  // namespace pointerMoves

}  // namespace qt
