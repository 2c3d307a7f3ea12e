/*
 * Does arithmetic on a label's caption through the toolkit's conversions, keeping no number of its
 * own between calls.
 */
#include "Counter.h"

#include "toolkit/Conversions.h"

namespace core {

double counterValue(const tk::Label& counter) {
    return tk::textToNumber(counter.caption());
}

void addToCounter(tk::Label& counter, double amount) {
    counter.setCaption(tk::numberToText(counterValue(counter) + amount));
}

}  // namespace core
