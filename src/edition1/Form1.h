#pragma once

#include "core/PlayField.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"

namespace edition1 {

// Tegulon's one window: a wall of Block bricks, the paddle, the ball, the miss counter and the
// four direction timers. The player may size it as they like; the labels and the paddle keep to
// its bottom edge.
class Form1 {
public:
    explicit Form1(tk::Application& app);

    tk::Form form;
    tk::ControlArray<tk::Shape> Block;
    tk::Label& Lives;
    tk::Label& Label1;
    tk::Shape& Padle;
    tk::Shape& Ball;
    tk::Timer& tmrLeft;
    tk::Timer& tmrRight;
    tk::Timer& tmrUp;
    tk::Timer& tmrDown;

    core::PlayField field;

private:
    void Form_KeyDown(int keyCode, int shift);
    void Form_MouseMove(int button, int shift, float x, float y);
    void Form_Resize();
};

// Builds every object of Form1 in its start state, in stacking order, and returns the wall.
tk::ControlArray<tk::Shape> buildForm1(tk::Form& form);

}  // namespace edition1
