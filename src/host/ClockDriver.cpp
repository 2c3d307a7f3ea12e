#include "host/ClockDriver.h"

#include <algorithm>

namespace host {

void ClockDriver::begin() {
    if (begun_) return;
    begun_ = true;
    startNs_ = hooks_.now();
    reschedule();
}

std::int64_t ClockDriver::elapsedNs() const {
    return std::max<std::int64_t>(hooks_.now() - startNs_, 0);
}

bool ClockDriver::catchUp() {
    if (!begun_) return false;
    const std::int64_t now = currentQuantum();
    const std::optional<std::int64_t> due = timers_.nextDue();
    timers_.advanceTo(now);
    return due && *due <= now;
}

void ClockDriver::reschedule() {
    if (!begun_) return;
    const std::optional<std::int64_t> due = timers_.nextDue();
    arm(due ? msUntilQuantum(*due, elapsedNs()) : -1);
}

void ClockDriver::arm(std::int64_t ms) {
    armed_ = ms >= 0;
    hooks_.arm(ms);
}

bool ClockDriver::wakesWithinAQuantum() const {
    const std::optional<std::int64_t> due = begun_ ? timers_.nextDue() : std::nullopt;
    return due && *due <= currentQuantum() + 1;
}

}  // namespace host
