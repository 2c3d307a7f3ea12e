// Form1's keys and pointer.

#include "Form1.h"
#include "core/PlayerInput.h"
#include "toolkit/Conversions.h"
#include "toolkit/Keys.h"

namespace edition2 {

namespace {
constexpr float smallestBall = 10;  // the comma key halves only what is larger than this
// The largest size at which a single still holds every whole twip: the full-stop key stops there.
constexpr float largestBall = 16777216;
}  // namespace

void Form1::recolourWall(tk::Colour c) {
    for (tk::PictureBox* brick : Alien) brick->setBackColor(c);
}

// The modifier state is not read: Shift+O acts exactly as O.
void Form1::Form_KeyDown(int keyCode, int) {
    core::stepPaddle(field, keyCode);
    switch (keyCode) {
        case tk::key::o:
            recolourWall(tk::colour::orange);
            break;
        case tk::key::r:
            recolourWall(tk::colour::red);
            break;
        case tk::key::y:
            recolourWall(tk::colour::yellow);
            break;
        case tk::key::p:
            // Toggles between paused and the fastest pace; from any other pace it goes fastest.
            for (tk::Timer* t : {&tmrRight, &tmrLeft, &tmrDown, &tmrUp})
                t->setInterval(t->interval() == 1 ? 0 : 1);
            break;
        case tk::key::oemPlus:
            ++Speed;
            break;
        case tk::key::oemMinus:
            if (Speed > 0) --Speed;
            break;
        case tk::key::oemComma:
            if (Ball.width() > smallestBall) Ball.setWidth(Ball.width() / 2);
            if (Ball.height() > smallestBall) Ball.setHeight(Ball.height() / 2);
            break;
        case tk::key::oemPeriod:
            if (Ball.width() * 2 <= largestBall) Ball.setWidth(Ball.width() * 2);
            if (Ball.height() * 2 <= largestBall) Ball.setHeight(Ball.height() * 2);
            break;
        default:
            break;
    }
}

void Form1::Form_MouseMove(int button, int shift, float x, float y) {
    core::followPointer(field, x);
    if (shift == tk::shiftMask) {  // Shift alone puts the ball's corner under the pointer
        Ball.setLeft(float(tk::Int(x)));
        Ball.setTop(float(tk::Int(y)));
    }
    core::changePace(field, button);
    // Only a pointer move over the field itself decides the end of a game or of a wave.
    gameOverCheck();
    nextWaveCheck();
}

}  // namespace edition2
