#pragma once

#include <Qt>

namespace qt {

// The toolkit's code for a key press (Windows virtual-key numbering, as in toolkit/Keys.h), from
// Qt's key and modifiers; 0 for a key that has no such code. The code names the physical key:
// Shift and Caps Lock never change it, and the keypad is told apart by Qt::KeypadModifier.
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);

// Shift 1, Ctrl 2, Alt 4.
int modifierMask(Qt::KeyboardModifiers modifiers);

// Left 1, right 2, middle 4.
int buttonMask(Qt::MouseButtons buttons);

}  // namespace qt
