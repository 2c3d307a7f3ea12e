#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "host/Clock.h"
#include "toolkit/TimerService.h"

namespace qt {

// The deadline rule every host keeps (host/Clock.h).
using host::nsPerQuantum;
using host::quantumAt;

// Serves a toolkit's timers from the monotonic clock, 64 quanta a second counted from begin().
// Quanta are computed from the elapsed time, never counted, so late wake-ups cause no drift. It
// keeps one single-shot wake-up armed for the next due tick, and none while no timer ticks, so an
// idle or paused game costs nothing; restarting it costs less than a periodic timer's dispatch.
class ClockDriver {
public:
    // `run` wraps every batch of ticks (the host catches exceptions there).
    using Runner = std::function<void(const std::function<void()>&)>;

    ClockDriver(tk::TimerService& timers, Runner run);
    ClockDriver(const ClockDriver&) = delete;
    ClockDriver& operator=(const ClockDriver&) = delete;

    // Starts the clock at quantum 0. Until then no tick runs and no wake-up is armed, however
    // long the start takes.
    void begin();
    // Begins the clock at the first pass of the event loop that runs next.
    void beginWithTheEventLoop();
    bool hasBegun() const { return clock_.isValid(); }

    std::int64_t currentQuantum() const {
        return hasBegun() ? quantumAt(clock_.nsecsElapsed()) : 0;
    }

    // Runs every tick that is due by now, or by `lag` quanta ago.
    void catchUp(int lag = 0) {
        if (hasBegun()) timers_.advanceTo(currentQuantum() - lag);
    }

    // Arms the wake-up for the next due tick, or disarms it; call after anything that may have
    // changed a timer.
    void reschedule();

    bool isArmed() const { return wakeUp_.isActive(); }

    // True when a tick is due within the coming quantum: the clock wakes again that soon.
    bool wakesWithinAQuantum() const {
        const std::optional<std::int64_t> due = hasBegun() ? timers_.nextDue() : std::nullopt;
        return due && *due <= currentQuantum() + 1;
    }

private:
    void wake();

    tk::TimerService& timers_;
    Runner run_;
    QElapsedTimer clock_;
    QTimer wakeUp_;
};

}  // namespace qt
