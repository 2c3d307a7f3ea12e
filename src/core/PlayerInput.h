#pragma once

#include "PlayField.h"

namespace core {

// The pointer and keypad rules both editions share.

// Keypad 4 and 6 step the paddle by half its width. Each test looks at the paddle before the
// step, so the last step may carry it partly out of the field.
void stepPaddle(PlayField& field, int keyCode);

// The paddle's centre follows the pointer, with no bound.
void followPointer(PlayField& field, float x);

// The left button alone speeds the ball up and the right button alone slows it down, by 5 ms of
// the four timers' common Interval per reported move.
void changePace(PlayField& field, int buttons);

}  // namespace core
