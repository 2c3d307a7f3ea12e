#pragma once

#include <cstdint>

#include "toolkit/TimerService.h"

// The deadline rule of every host's clock: the toolkit's quanta are cut from a monotonic clock
// counted from the clock's start, and a wake-up is armed for the moment the next due quantum
// begins.
namespace host {

// One quantum of the toolkit's clock: exactly 15.625 ms.
constexpr std::int64_t nsPerQuantum = 1'000'000'000 / tk::TimerService::quantaPerSecond;
static_assert(nsPerQuantum * tk::TimerService::quantaPerSecond == 1'000'000'000);

// The quantum that `elapsedNs` nanoseconds of the monotonic clock fall in. Quanta are computed
// from the elapsed time, never counted, so late wake-ups cause no drift.
constexpr std::int64_t quantumAt(std::int64_t elapsedNs) {
    return elapsedNs / nsPerQuantum;
}

// Whole milliseconds to wait, at `elapsedNs`, for quantum `due` to begin: rounded up, since the
// timers of both Qt and the browser count whole milliseconds and a wake-up must never come before
// its quantum. 0 for a quantum already begun.
constexpr std::int64_t msUntilQuantum(std::int64_t due, std::int64_t elapsedNs) {
    const std::int64_t waitNs = due * nsPerQuantum - elapsedNs;
    return waitNs <= 0 ? 0 : (waitNs + 999'999) / 1'000'000;
}

}  // namespace host
