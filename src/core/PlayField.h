#pragma once

#include <cstdint>

#include "EditionParameters.h"
#include "toolkit/Form.h"

namespace core {

enum class Direction { Left, Right, Up, Down };

// The bricks as the core sees them: a control array of either edition's kind, coloured through
// the edition's colour property.
class BrickArray {
public:
    BrickArray(const tk::ControlArray<tk::PictureBox>& pictureBoxes);  // coloured by BackColor
    BrickArray(const tk::ControlArray<tk::Shape>& shapes);             // coloured by FillColor

    int count() const { return int(bricks_.size()); }
    tk::Control& operator()(int index) const { return *bricks_[std::size_t(index)]; }
    BrickColourProperty colourProperty() const { return property_; }

    tk::Colour colour(const tk::Control& brick) const {
        return property_ == BrickColourProperty::BackColor
                   ? brick.backColor()
                   : static_cast<const tk::Shape&>(brick).fillColor();
    }
    void setColour(tk::Control& brick, tk::Colour c) const {
        if (property_ == BrickColourProperty::BackColor)
            brick.setBackColor(c);
        else
            static_cast<tk::Shape&>(brick).setFillColor(c);
    }

    auto begin() const { return bricks_.begin(); }
    auto end() const { return bricks_.end(); }

private:
    std::vector<tk::Control*> bricks_;
    BrickColourProperty property_;
};

// The objects of Form1 that the core reads and writes, whichever edition owns them. The core keeps
// nothing of its own: every handler reads these afresh.
struct PlayField {
    const EditionParameters& params;
    tk::Form& form;
    tk::Shape& Ball;
    tk::Shape& Padle;
    BrickArray bricks;
    tk::Label& Lives;
    tk::Label* TheDead;  // edition 2 only
    tk::Label* Kill;     // edition 2 only
    tk::Timer& tmrLeft;
    tk::Timer& tmrRight;
    tk::Timer& tmrUp;
    tk::Timer& tmrDown;
    const std::int64_t* Speed;  // edition 2's step; null where the step is fixed

    double step() const { return params.fixedStep ? double(params.fixedStep) : double(*Speed); }
};

// Binds the Timer events of the four direction timers to the direction handlers.
void bindDirectionHandlers(PlayField& field);

void leftHandler(PlayField& field);
void rightHandler(PlayField& field);
void upHandler(PlayField& field);
void downHandler(PlayField& field);

// Sends the ball the given way along that direction's axis: enables one timer of the axis and
// disables the other, always writing tmrLeft before tmrRight and tmrUp before tmrDown.
void turn(PlayField& field, Direction towards);

// Tests every visible brick, in index order, against the ball moving in `direction`, and applies
// the hit response to each one it meets.
void brickPass(PlayField& field, Direction direction);

}  // namespace core
