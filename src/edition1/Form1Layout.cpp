// The start layout of Form1: every object with its start values, front to back.

#include "Form1.h"

namespace edition1 {

namespace {

const tk::Font big{"MS Sans Serif", 18};

// The wall: 12 rows, one every 240 twips from 720. Even rows hold 11 bricks from 720, odd rows 12
// bricks from 360, half a pitch to the left. Indices run row by row, left to right.
constexpr int rows = 12;
constexpr float firstRowTop = 720;
constexpr float rowPitch = 240;
constexpr float brickPitch = 720;

struct RowKind {
    int bricks;
    float firstLeft;
};
constexpr RowKind evenRow{11, 720};
constexpr RowKind oddRow{12, 360};

}  // namespace

tk::ControlArray<tk::Shape> buildForm1(tk::Form& form) {
    const auto& params = core::edition1Parameters;

    form.addLabel("Lives", {9120, 6840, 615, 375}, "0", big);  // in front of Label1's background

    struct Place {
        float left, top;
    };
    std::vector<Place> places;
    for (int r = 0; r < rows; ++r) {
        const RowKind& kind = r % 2 == 0 ? evenRow : oddRow;
        for (int c = 0; c < kind.bricks; ++c)
            places.push_back(
                {kind.firstLeft + brickPitch * float(c), firstRowTop + rowPitch * float(r)});
    }
    // Of two overlapping bricks the one with the higher index lies in front.
    tk::ControlArray<tk::Shape> block;
    for (int i = int(places.size()) - 1; i >= 0; --i) {
        const Place& p = places[std::size_t(i)];
        tk::Shape& brick =
            form.addShape("Block", {p.left, p.top, core::brickWidth, core::brickHeight},
                          tk::ShapeKind::RoundedRectangle, i);
        brick.setFillColor(tk::colour::yellow);  // with the thin outline every shape has
        block.place(i, brick);
    }

    form.addLabel("Label1", {7440, 6840, 1815, 375}, "Mistakes :", big);
    form.addShape("Padle", params.padleStart, tk::ShapeKind::Oval);  // black, thin outline
    tk::Shape& ball = form.addShape("Ball", params.ballStart, tk::ShapeKind::Circle);
    ball.setFillColor(tk::colour::grey);
    ball.setBorder(false);

    form.addTimer("tmrLeft", params.startsLeft, params.startInterval);
    form.addTimer("tmrRight", !params.startsLeft, params.startInterval);
    form.addTimer("tmrUp", params.startsUp, params.startInterval);
    form.addTimer("tmrDown", !params.startsUp, params.startInterval);
    return block;
}

}  // namespace edition1
