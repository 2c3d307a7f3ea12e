// The player's input waiting for the toolkit: kept in the order it was made, a move merged only
// into the move right before it with the same form, buttons and modifiers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/InputQueue.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Keys.h"

namespace {

using host::InputEvent;
using Kind = InputEvent::Kind;
using ::testing::ElementsAreArray;

// Two forms on one application, so that events can differ in their form alone. The application is
// declared first because the forms are built with it.
struct Queued : ::testing::Test {
    tk::Application app;
    tk::Form a{app, "A", "A", 6000, 4500};
    tk::Form b{app, "B", "B", 6000, 4500};
    host::InputQueue queue;

    InputEvent move(float x, int buttons = 0, int shift = 0, tk::Form* form = nullptr) {
        // A default argument cannot name the member a, so nullptr stands for it. The values go in
        // by position: form, kind, code, buttons, modifiers, x, y.
        return {form ? form : &a, Kind::Move, 0, buttons, shift, x, 100};
    }
    InputEvent key(int code) { return {&a, Kind::Key, code, 0, 0, 0, 0}; }
    // The button is given twice, as the code of the event and as the buttons held during it.
    InputEvent press(int button, float x) { return {&a, Kind::Press, button, button, 0, x, 100}; }

    // What waits, in order: "m<x>" for a move, "k<code>" for a key, "p<button>" for a press.
    std::vector<std::string> drained() {
        std::vector<std::string> out;
        // Popping goes on until nothing is left, so the queue is empty again for the next case.
        while (const auto e = queue.pop()) {
            const std::string form = e->form == &b ? "B" : "";
            if (e->kind == Kind::Move)
                out.push_back(form + "m" + std::to_string(int(e->x)));
            else if (e->kind == Kind::Key)
                out.push_back("k" + std::to_string(e->code));
            else
                out.push_back("p" + std::to_string(e->code));
        }
        return out;
    }
};

TEST_F(Queued, AMoveMergesOnlyIntoTheMoveRightBeforeItWithTheSameButtonsAndModifiers) {
    // A merge keeps the later move. In "other buttons" the move to 2 differs from the one to 1 and
    // stays apart, then 3 replaces 2, which leaves m1 and m3. In "a key between" the moves to 1
    // and 3 are alike, but the key keeps them apart.
    const struct {
        const char* what;
        std::vector<InputEvent> in;
        std::vector<std::string> out;
    } cases[] = {
        {"a run of moves", {move(1), move(2), move(3)}, {"m3"}},
        {"a key between", {move(1), key(tk::key::y), move(3)}, {"m1", "k89", "m3"}},
        {"a press between", {move(1), press(tk::leftButton, 2), move(3, 1)}, {"m1", "p1", "m3"}},
        {"other buttons",
         {move(1), move(2, tk::leftButton), move(3, tk::leftButton)},
         {"m1", "m3"}},
        {"other modifiers",
         {move(1, 0, tk::shiftMask), move(2, 0, tk::shiftMask), move(3)},
         {"m2", "m3"}},
        {"another form", {move(1), move(2, 0, 0, &b)}, {"m1", "Bm2"}},
        {"keys never merge", {key(tk::key::o), key(tk::key::o)}, {"k79", "k79"}},
    };
    for (const auto& c : cases) {
        // The whole input is pushed before anything is popped, since a move can merge only into
        // one that is still waiting.
        for (const InputEvent& e : c.in) queue.push(e);
        EXPECT_THAT(drained(), ElementsAreArray(c.out)) << c.what;
    }
}

TEST_F(Queued, DeliveredInOrderToTheFormsHandlers) {
    std::vector<std::string> log;
    a.onMouseMove = [&](int buttons, int shift, float x, float) {
        log.push_back("move " + std::to_string(buttons) + " " + std::to_string(shift) + " " +
                      std::to_string(int(x)));
    };
    a.onKeyDown = [&](int code, int shift) {
        log.push_back("key " + std::to_string(code) + " " + std::to_string(shift));
    };
    // The form is started before the delivery, so that it is shown and its handlers can receive
    // the input.
    app.start(a);
    // The key carries modifier 1 and the last move Shift, so the log also shows that each event
    // keeps its own modifiers on the way to the handler.
    for (const InputEvent& e : {move(100), InputEvent{&a, Kind::Key, tk::key::y, 0, 1, 0, 0},
                                move(300, 0, tk::shiftMask)})
        queue.push(e);
    while (const auto e = queue.pop()) host::deliver(*e);
    EXPECT_THAT(log, ElementsAreArray({"move 0 0 100", "key 89 1", "move 0 1 300"}));
}

}  // namespace
