/*
 * Draws by stepping the state once; the mask keeps it below 2^24, so last() stays under 1.
 */
#include "Random.h"

namespace tk {

float Random::next() {
    state_ = (state_ * 1140671485u + 12820163u) & 0xFFFFFFu;
    return last();
}

}  // namespace tk
