/*
 * Buffers input first in, first out, folding runs of like pointer moves into one entry, and passes
 * an event on to its form as the matching call.
 */
#include "InputQueue.h"

#include "toolkit/Form.h"

namespace host {

void InputQueue::push(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::Move && !events_.empty()) {
        InputEvent& last = events_.back();
        if (last.kind == InputEvent::Kind::Move && last.form == e.form &&
            last.buttons == e.buttons && last.shift == e.shift) {
            // Moves to x 100, 200 and 300 with equal buttons and modifiers leave one entry, at
            // 300; a key pressed after 200 leaves two, at 200 and 300.
            last = e;
            return;
        }
    }
    events_.push_back(e);
}

std::optional<InputEvent> InputQueue::pop() {
    if (events_.empty()) return std::nullopt;
    InputEvent e = events_.front();
    events_.pop_front();
    // A flood leaves no big block behind once it is through.
    if (events_.empty()) std::deque<InputEvent>().swap(events_);
    return e;
}

void deliver(const InputEvent& e) {
    // The form must be set and still exist at this point, which may be some time after the push.
    tk::Form& f = *e.form;
    switch (e.kind) {
        case InputEvent::Kind::Key:
            f.keyDown(e.code, e.shift);
            break;
        case InputEvent::Kind::Move:
            f.pointerMove(e.buttons, e.shift, e.x, e.y);
            break;
        case InputEvent::Kind::Press:
            f.pointerPress(e.code, e.buttons, e.shift, e.x, e.y);
            break;
        case InputEvent::Kind::Release:
            f.pointerRelease(e.code, e.buttons, e.shift, e.x, e.y);
            break;
    }
}

}  // namespace host
