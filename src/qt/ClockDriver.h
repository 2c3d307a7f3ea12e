#pragma once

#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "toolkit/TimerService.h"

namespace qt {

// One quantum of the toolkit's clock: exactly 15.625 ms.
constexpr std::int64_t nsPerQuantum = 1'000'000'000 / tk::TimerService::quantaPerSecond;
static_assert(nsPerQuantum * tk::TimerService::quantaPerSecond == 1'000'000'000);

// The quantum that `elapsedNs` nanoseconds of the monotonic clock fall in.
constexpr std::int64_t quantumAt(std::int64_t elapsedNs) {
    return elapsedNs / nsPerQuantum;
}

// Serves a toolkit's timers from the monotonic clock, 64 quanta a second counted from begin().
// Quanta are computed from the elapsed time, never counted, so late wake-ups cause no drift. One
// periodic kernel timer (a timerfd in the event loop's poll) wakes it at the start of each quantum
// from the next due tick on, on absolute deadlines; it is set again only when the next due tick is
// not the next quantum, and disarmed while no timer ticks, so an idle or paused game costs
// nothing. A single-shot Qt timer restarted every tick cost a fifth of the game's CPU.
class ClockDriver {
public:
    // `run` wraps every batch of ticks (the host catches exceptions there).
    using Runner = std::function<void(const std::function<void()>&)>;

    ClockDriver(tk::TimerService& timers, Runner run);
    ~ClockDriver();
    ClockDriver(const ClockDriver&) = delete;
    ClockDriver& operator=(const ClockDriver&) = delete;

    // Starts the clock at quantum 0. Until then no tick runs and no wake-up is armed, however
    // long the start takes.
    void begin();
    // Begins the clock at the first pass of the event loop that runs next.
    void beginWithTheEventLoop();
    bool hasBegun() const { return startNs_ >= 0; }

    std::int64_t currentQuantum() const { return hasBegun() ? quantumAt(elapsedNs()) : 0; }

    // Runs every tick that is due by now.
    void catchUp() {
        if (hasBegun()) timers_.advanceTo(currentQuantum());
    }

    // Arms the wake-up for the next due tick, or disarms it; call after anything that may have
    // changed a timer.
    void reschedule();

    bool isArmed() const { return armedFor_.has_value(); }

private:
    std::int64_t elapsedNs() const;
    void arm(std::optional<std::int64_t> quantum);
    void wake();

    tk::TimerService& timers_;
    Runner run_;
    std::int64_t startNs_ = -1;  // CLOCK_MONOTONIC at quantum 0
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QObject context_;                       // for the call that begins with the event loop
    std::optional<std::int64_t> armedFor_;  // the quantum the kernel timer fires at next
};

}  // namespace qt
