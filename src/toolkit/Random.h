#pragma once

#include <cstdint>

namespace tk {

// The language's classic random source: a 24-bit linear congruential sequence that the game never
// seeds, so every run draws the same values. next() gives the following single in [0, 1).
class Random {
public:
    float next();
    // Asked with a positive argument it gives the next value; with 0, the last one again.
    float operator()(double argument) { return argument > 0 ? next() : last(); }
    float last() const { return float(state_) / float(1 << 24); }

private:
    std::uint32_t state_ = 0x50000;
};

}  // namespace tk
