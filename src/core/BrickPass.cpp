#include "Counter.h"
#include "PlayField.h"

namespace core {

namespace {

struct BallBox {
    float left, top, width, height;
};

// Whether the ball, moving in direction D, meets brick k. The ranges are the game's own and not
// symmetrical: the sideways tests measure down with the brick's width, so they reach about three
// rows below a brick, and the up test starts its band with twice the ball's height. That wide band
// is what makes the wall feel sticky. Every sum is a single, every comparison strict.
template <Direction D>
bool meets(const BallBox& b, const tk::Control& k) {
    const float kl = k.left(), kt = k.top(), kw = k.width();
    if constexpr (D == Direction::Left)
        return kl + kw - b.width < b.left && kl + kw > b.left && b.top + b.width / 2 > kt &&
               kt + kw > b.top;
    else if constexpr (D == Direction::Right)
        return b.left + b.width / 2 > kl && kl + b.width > b.left && b.top + b.width / 2 > kt &&
               kt + kw > b.top;
    else if constexpr (D == Direction::Up)
        return kt + kw - 2 * b.height < b.top && kt + kw > b.top && b.left + b.width / 2 > kl &&
               kl + kw > b.left;
    else
        return b.top + b.height > kt && kt + 2 * b.height > b.top + b.height &&
               b.left + b.width / 2 > kl && kl + kw > b.left;
}

constexpr Direction away(Direction d) {
    switch (d) {
        case Direction::Left:
            return Direction::Right;
        case Direction::Right:
            return Direction::Left;
        case Direction::Up:
            return Direction::Down;
        case Direction::Down:
            break;
    }
    return Direction::Up;
}

void score(PlayField& f, tk::Label* counter, double amount) {
    if (f.params.hitsScore) addToCounter(*counter, amount);
}

// One hit moves a brick exactly one stage: the tests run from the last stage to the first, each
// reading the colour afresh, so a brick the orange test turns red is not also hidden.
void hit(PlayField& f, tk::Control& brick, Direction d) {
    if (f.bricks.colour(brick) == tk::colour::red) {
        brick.setVisible(false);  // no rebound: the ball runs on through the gap
        score(f, f.TheDead, 1);
        score(f, f.Kill, 100);
    }
    if (f.bricks.colour(brick) == tk::colour::orange) {
        f.bricks.setColour(brick, tk::colour::red);
        turn(f, away(d));
        score(f, f.Kill, 10);
    }
    if (f.bricks.colour(brick) == tk::colour::yellow) {
        f.bricks.setColour(brick, tk::colour::orange);
        turn(f, away(d));
        score(f, f.Kill, 1);
    }
}

template <Direction D>
void pass(PlayField& f) {
    // Nothing in a pass moves or sizes the ball, so its box is read once.
    const BallBox b{f.Ball.left(), f.Ball.top(), f.Ball.width(), f.Ball.height()};
    for (tk::Control* brick : f.bricks) {
        if (!brick->isVisible()) continue;  // a gone brick is not even looked at
        if (meets<D>(b, *brick)) hit(f, *brick, D);
    }
}

}  // namespace

void brickPass(PlayField& field, Direction direction) {
    switch (direction) {
        case Direction::Left:
            return pass<Direction::Left>(field);
        case Direction::Right:
            return pass<Direction::Right>(field);
        case Direction::Up:
            return pass<Direction::Up>(field);
        case Direction::Down:
            return pass<Direction::Down>(field);
    }
}

}  // namespace core
