/*
 * Weighs the wanted size against the last request and the answer resized() noted, to ask now,
 * retry later or do nothing.
 */
#include "qt/window/SizeRequests.h"

namespace qt {

SizeRequests::Decision SizeRequests::decide(QSize wanted, QSize current, std::int64_t nowMs) {
    if (wanted == current || (given_.isValid() && given_ == current)) return {};
    if (asked_ == wanted && answer_ == current && nowMs - askedAt_ < answerMs) {
        // Asked at 1000 and refused mid-drag, a call at 1050 returns 1200 once; from 1200 the size
        // is asked again.
        const std::int64_t due = askedAt_ + answerMs;
        if (retryAt_ == due) return {};  // already told
        retryAt_ = due;
        return {.retryAt = due};
    }
    asked_ = wanted;
    askedAt_ = nowMs;
    // With no answer noted, the next decide() still short of the size asks again.
    answer_.reset();
    return {.ask = true, .retryAt = std::nullopt};
}

void SizeRequests::resized(QSize size, std::int64_t nowMs, bool buttonHeld) {
    if (given_.isValid() && size != given_) given_ = QSize();
    if (!asked_ || size == *asked_) return;
    answer_ = size;
    if (!buttonHeld && nowMs - askedAt_ < answerMs) given_ = size;
}

}  // namespace qt
