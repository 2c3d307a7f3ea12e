#pragma once

#include <Qt>

namespace qt {

// The toolkit's code for a key press (Windows virtual-key numbering, as in toolkit/Keys.h) where
// the window system does not say which physical key it was under the player's layout
// (WindowSystem::keyCode), from Qt's key and modifiers; 0 for a key that has no such code. Shift
// and Caps Lock never change it, and the keypad is told apart by Qt::KeypadModifier; but Qt's key
// is a character, so a key whose Shift character sits elsewhere on a US keyboard (German Shift+,
// gives ;) is taken for that key.
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);

// Shift 1, Ctrl 2, Alt 4.
int modifierMask(Qt::KeyboardModifiers modifiers);

// Left 1, right 2, middle 4.
int buttonMask(Qt::MouseButtons buttons);

}  // namespace qt
