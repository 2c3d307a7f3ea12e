#pragma once

#include <cstdint>

#include "toolkit/Geometry.h"

namespace core {

enum class BrickColourProperty { BackColor, FillColor };

// Every value in which the two editions' game cores differ, as one table of data.
struct EditionParameters {
    int brickCount;
    BrickColourProperty brickColour;
    tk::RectF ballStart;
    tk::RectF padleStart;
    // The step per tick: a fixed number of twips, or 0 to read the form's Speed each time.
    std::int64_t fixedStep;
    int startInterval;
    bool startsLeft;  // tmrLeft enabled at start, else tmrRight
    bool startsUp;    // tmrUp enabled at start, else tmrDown
    float clientWidth;
    float clientHeight;
    double missChange;  // added to Lives on a miss
    bool hitsScore;     // brick hits count into TheDead and Kill
};

constexpr float brickWidth = 735;
constexpr float brickHeight = 255;

inline constexpr EditionParameters edition2Parameters{
    .brickCount = 168,
    .brickColour = BrickColourProperty::BackColor,
    .ballStart = {5400, 7200, 210, 210},
    .padleStart = {4800, 7440, 1335, 255},
    .fixedStep = 0,
    .startInterval = 1,
    .startsLeft = true,
    .startsUp = true,
    .clientWidth = 9885,
    .clientHeight = 8220,
    .missChange = -1,
    .hitsScore = true,
};

inline constexpr EditionParameters edition1Parameters{
    .brickCount = 138,
    .brickColour = BrickColourProperty::FillColor,
    .ballStart = {5760, 6000, 250, 250},
    .padleStart = {5040, 6480, 1215, 255},
    .fixedStep = 100,
    .startInterval = 11,
    .startsLeft = true,
    .startsUp = false,
    .clientWidth = 9885,
    .clientHeight = 7350,
    .missChange = +1,
    .hitsScore = false,
};

}  // namespace core
