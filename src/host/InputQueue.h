#pragma once

#include <deque>
#include <optional>

namespace tk {
class Form;
}

namespace host {

// One report of the player's keyboard or pointer, as the window system made it: a form, what
// happened, and its arguments in the toolkit's units (codes, masks, twips).
struct InputEvent {
    enum class Kind { Key, Move, Press, Release };
    tk::Form* form = nullptr;
    Kind kind = Kind::Move;
    int code = 0;     // Key: the key code; Press, Release: the button that changed
    int buttons = 0;  // Move, Press, Release: the buttons held after it
    int shift = 0;    // the modifiers held
    float x = 0, y = 0;
};

// The player's input in the order it was made, waiting to reach the toolkit. As on the desktop
// the game was made for, a pointer move merges only into the move right before it, and only when
// it goes to the same form with the same buttons and modifiers: a program that looks late sees
// the latest position, never a move out of its place among the keys and buttons.
class InputQueue {
public:
    void push(const InputEvent& e);
    std::optional<InputEvent> pop();
    bool empty() const { return events_.empty(); }

private:
    std::deque<InputEvent> events_;
};

// Hands `e` to its form's handlers.
void deliver(const InputEvent& e);

}  // namespace host
