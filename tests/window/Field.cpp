/*
 * Reads the wall's colour from two corner bricks and works out edition 1's rows from the client
 * height.
 */
#include "Field.h"

namespace xdriver::field {

bool wallIs(const QImage& client, QRgb colour) {
    for (QPoint brick :
         {QPoint(px(600 + 367), px(840 + 127)), QPoint(px(8520 + 367), px(840 + 127))})
        if (!client.rect().contains(brick) ||
            (client.pixel(brick) & 0xffffff) != (colour & 0xffffff))
            return false;
    return true;
}

int paddleRow1(int clientHeight) {
    return px(clientHeight * 15 + 405 - 1400) + 8;
}

int labelTop1(int clientHeight) {
    // Adding 14 rounds up: height 490 gives 6755 twips, 450.33 pixels, so 451.
    return (clientHeight * 15 + 405 - 1000 + 14) / 15;
}

}  // namespace xdriver::field
