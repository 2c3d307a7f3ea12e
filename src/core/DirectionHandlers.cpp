#include <stdexcept>

#include "Counter.h"
#include "PlayField.h"

namespace core {

BrickArray::BrickArray(const tk::ControlArray<tk::PictureBox>& pictureBoxes)
    : bricks_(pictureBoxes.begin(), pictureBoxes.end()),
      property_(BrickColourProperty::BackColor) {}

BrickArray::BrickArray(const tk::ControlArray<tk::Shape>& shapes)
    : bricks_(shapes.begin(), shapes.end()), property_(BrickColourProperty::FillColor) {}

void bindDirectionHandlers(PlayField& field) {
    if (field.bricks.count() != field.params.brickCount ||
        field.bricks.colourProperty() != field.params.brickColour ||
        (!field.params.fixedStep && !field.Speed))
        throw std::logic_error("the play field does not match its edition");
    field.tmrLeft.onTimer = [&field] { leftHandler(field); };
    field.tmrRight.onTimer = [&field] { rightHandler(field); };
    field.tmrUp.onTimer = [&field] { upHandler(field); };
    field.tmrDown.onTimer = [&field] { downHandler(field); };
}

void turn(PlayField& field, Direction towards) {
    switch (towards) {
        case Direction::Left:
            field.tmrLeft.setEnabled(true);
            field.tmrRight.setEnabled(false);
            break;
        case Direction::Right:
            field.tmrLeft.setEnabled(false);
            field.tmrRight.setEnabled(true);
            break;
        case Direction::Up:
            field.tmrUp.setEnabled(true);
            field.tmrDown.setEnabled(false);
            break;
        case Direction::Down:
            field.tmrUp.setEnabled(false);
            field.tmrDown.setEnabled(true);
            break;
    }
}

// Each move is a sum in double rounded once to single precision, as every position is a single.
namespace {
float moved(float position, double by) {
    return static_cast<float>(double(position) + by);
}
}  // namespace

void leftHandler(PlayField& f) {
    f.Ball.setLeft(moved(f.Ball.left(), -f.step()));
    if (f.Ball.left() < 0) turn(f, Direction::Right);
    brickPass(f, Direction::Left);
}

void rightHandler(PlayField& f) {
    f.Ball.setLeft(moved(f.Ball.left(), f.step()));
    // The right edge is tested on the ball's centre against the outer width, so the ball runs a
    // little past the visible field before it turns.
    if (f.Ball.left() + f.Ball.width() / 2 > f.form.width()) turn(f, Direction::Left);
    brickPass(f, Direction::Right);
}

void upHandler(PlayField& f) {
    f.Ball.setTop(moved(f.Ball.top(), -f.step()));
    if (f.Ball.top() < 0) turn(f, Direction::Down);
    brickPass(f, Direction::Up);
}

void downHandler(PlayField& f) {
    f.Ball.setTop(moved(f.Ball.top(), f.step()));

    // A miss: the bottom edge is past the outer height. The ball is not put back; it turns and
    // comes back into view from below.
    if (f.Ball.top() + f.Ball.height() > f.form.height()) {
        turn(f, Direction::Up);
        addToCounter(f.Lives, f.params.missChange);
    }

    // The paddle is tested on every run, miss or not: the ball must straddle its top edge, with
    // its centre right of the paddle's left end and its left edge left of the right end.
    if (f.Ball.top() + f.Ball.height() > f.Padle.top() && f.Ball.top() < f.Padle.top() &&
        f.Ball.left() + f.Ball.width() / 2 > f.Padle.left() &&
        f.Padle.left() + f.Padle.width() > f.Ball.left())
        turn(f, Direction::Up);

    brickPass(f, Direction::Down);
}

}  // namespace core
