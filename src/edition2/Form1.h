#pragma once

#include <cstdint>

#include "core/PlayField.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"

namespace edition2 {

class Form2;

// The play field of ZorviksTegulon: the wall of Alien bricks, the paddle, the ball, the counters
// and the four direction timers, with the window's own handlers.
class Form1 {
public:
    Form1(tk::Application& app, Form2& form2);

    tk::Form form;
    tk::ControlArray<tk::PictureBox> Alien;
    tk::Label& Label3;
    tk::Label& Kill;
    tk::Label& Label2;
    tk::Label& wave;
    tk::Label& TheDead;
    tk::Label& Label1;
    tk::Label& Lives;
    tk::Shape& Padle;
    tk::Shape& Ball;
    tk::Timer& tmrLeft;
    tk::Timer& tmrUp;
    tk::Timer& tmrRight;
    tk::Timer& tmrDown;

    std::int64_t Speed = 0;  // the ball's step per tick, set by Load
    core::PlayField field;

private:
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int keyCode, int shift);
    void Form_MouseMove(int button, int shift, float x, float y);
    void gameOverCheck();
    void nextWaveCheck();
    void recolourWall(tk::Colour c);

    Form2& form2_;
};

// Builds every object of Form1 in its start state, in stacking order, and returns the wall.
tk::ControlArray<tk::PictureBox> buildForm1(tk::Form& form);

}  // namespace edition2
