#pragma once

#include <cstdint>
#include <functional>

#include "host/Clock.h"
#include "toolkit/TimerService.h"

namespace host {

// Serves a toolkit's timers from a host's monotonic clock, 64 quanta a second counted from
// begin(). It keeps one wake-up armed for the next due tick, and none while no timer ticks, so an
// idle or paused game costs nothing.
class ClockDriver {
public:
    struct Hooks {
        std::function<std::int64_t()> now;  // nanoseconds of a monotonic clock
        // One wake-up `ms` whole milliseconds from now, replacing any armed; none for a negative.
        std::function<void(std::int64_t ms)> arm;
    };

    ClockDriver(tk::TimerService& timers, Hooks hooks)
        : timers_(timers), hooks_(std::move(hooks)) {}
    ClockDriver(const ClockDriver&) = delete;
    ClockDriver& operator=(const ClockDriver&) = delete;

    // Starts the clock at quantum 0. Until then no tick runs and no wake-up is armed, however
    // long the start takes.
    void begin();
    bool hasBegun() const { return begun_; }
    std::int64_t currentQuantum() const { return hasBegun() ? quantumAt(elapsedNs()) : 0; }

    // Runs every tick that is due by now; says whether one was.
    bool catchUp();

    // Arms the wake-up for the next due tick, or disarms it; call after anything that may have
    // changed a timer.
    void reschedule();
    // The wake-up armed has come.
    void woken() { armed_ = false; }
    bool isArmed() const { return armed_; }

    // True when a tick is due within the coming quantum: the clock wakes again that soon.
    bool wakesWithinAQuantum() const;

private:
    std::int64_t elapsedNs() const;
    void arm(std::int64_t ms);

    tk::TimerService& timers_;
    Hooks hooks_;
    bool begun_ = false;
    bool armed_ = false;
    std::int64_t startNs_ = 0;
};

}  // namespace host
