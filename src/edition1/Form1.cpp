#include "Form1.h"

#include "core/PlayerInput.h"

namespace edition1 {

namespace {
// The labels and the paddle keep these distances to the window's outer bottom edge.
constexpr float labelsAboveBottom = 1000;
constexpr float padleAboveBottom = 1400;
}  // namespace

Form1::Form1(tk::Application& app)
    : form(app, "Form1", "Form1", core::edition1Parameters.clientWidth,
           core::edition1Parameters.clientHeight),
      Block(buildForm1(form)),
      Lives(form.control<tk::Label>("Lives")),
      Label1(form.control<tk::Label>("Label1")),
      Padle(form.control<tk::Shape>("Padle")),
      Ball(form.control<tk::Shape>("Ball")),
      tmrLeft(form.timer("tmrLeft")),
      tmrRight(form.timer("tmrRight")),
      tmrUp(form.timer("tmrUp")),
      tmrDown(form.timer("tmrDown")),
      field{core::edition1Parameters,
            form,
            Ball,
            Padle,
            core::BrickArray(Block),
            Lives,
            nullptr,
            nullptr,
            tmrLeft,
            tmrRight,
            tmrUp,
            tmrDown,
            nullptr} {
    form.setKeyPreview(true);
    form.onKeyDown = [this](int keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    form.onMouseMove = [this](int button, int shift, float x, float y) {
        Form_MouseMove(button, shift, x, y);
    };
    form.onResize = [this] { Form_Resize(); };
    core::bindDirectionHandlers(field);
}

// Only the keypad moves anything here.
void Form1::Form_KeyDown(int keyCode, int) {
    core::stepPaddle(field, keyCode);
}

// The paddle and the pace; the modifiers and y are not read.
void Form1::Form_MouseMove(int button, int, float x, float) {
    core::followPointer(field, x);
    core::changePace(field, button);
}

// The outer height is read afresh for each line. While minimised the form keeps its last restored
// size, so nothing jumps.
void Form1::Form_Resize() {
    Label1.setTop(form.height() - labelsAboveBottom);
    Lives.setTop(form.height() - labelsAboveBottom);
    Padle.setTop(form.height() - padleAboveBottom);
}

}  // namespace edition1
