#pragma once

#include <QImage>
#include <QPoint>

#include "Game.h"

// Where the layouts put what the tests look at, in client pixels of the layout (scale 1).
namespace xdriver::field {

constexpr QRgb red = qRgb(255, 0, 0), orange = qRgb(255, 128, 0), yellow = qRgb(255, 255, 0);

// Edition 2: Padle at 7440 twips, 1335 wide; its middle row carries its widest black run.
constexpr int paddleRow2 = px(7440) + 8;
constexpr double paddleStep2 = 1335 / 2.0 / 15;  // one keypad step: half the paddle, 44.5 px
// The ball's centre when its corner was placed at x, y (210 twips across).
inline QPoint ballCentreFor(int x, int y) {
    return {x + px(105), y + px(105)};
}

// Both corner bricks of edition 2's top row, Alien(0) at 600, 840 and Alien(50) at 8520, 840,
// show `colour`.
bool wallIs(const QImage& client, QRgb colour);

// Edition 1: the paddle and the labels keep to the window's bottom edge, 1400 and 1000 twips
// above the outer height, which is the client height plus 405 twips of frame.
int paddleRow1(int clientHeight);
int labelTop1(int clientHeight);

}  // namespace xdriver::field
