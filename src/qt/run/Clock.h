#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "host/ClockDriver.h"

namespace qt {

// The toolkit's clock (host::ClockDriver) on Qt's: the monotonic clock QElapsedTimer reads, and
// one single-shot timer for the wake-up, restarted for each tick, which costs less than a periodic
// timer's dispatch.
class Clock final : public host::ClockDriver {
public:
    // `run` wraps every batch of ticks a wake-up runs (the host catches exceptions there).
    using Runner = std::function<void(const std::function<void()>&)>;

    Clock(tk::TimerService& timers, Runner run);

    // Begins the clock at the first pass of the event loop that runs next.
    void beginWithTheEventLoop();

private:
    QElapsedTimer monotonic_;
    QTimer wakeUp_;
    Runner run_;
};

}  // namespace qt
