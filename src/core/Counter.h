#pragma once

#include "toolkit/Label.h"

namespace core {

// The counters live only as label text: read the caption, convert it, add, write the text back.
// So a fraction stays a fraction, and what the player sees is the whole truth.
double counterValue(const tk::Label& counter);
void addToCounter(tk::Label& counter, double amount);

}  // namespace core
