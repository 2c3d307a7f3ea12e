#include "qt/run/ClockDriver.h"

#include <algorithm>
#include <climits>

namespace qt {

ClockDriver::ClockDriver(tk::TimerService& timers, Runner run)
    : timers_(timers), run_(std::move(run)) {
    wakeUp_.setSingleShot(true);
    wakeUp_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wakeUp_, &QTimer::timeout, &wakeUp_, [this] { wake(); });
}

void ClockDriver::begin() {
    if (hasBegun()) return;
    clock_.start();
    reschedule();
}

void ClockDriver::beginWithTheEventLoop() {
    // Posted, so it runs when the loop first looks at its queue; the wake-up timer is the context,
    // so a driver gone before then begins nothing.
    QTimer::singleShot(0, &wakeUp_, [this] { begin(); });
}

void ClockDriver::reschedule() {
    if (!hasBegun()) return;
    const std::optional<std::int64_t> due = timers_.nextDue();
    if (!due) {
        wakeUp_.stop();
        return;
    }
    // Qt counts whole milliseconds: rounded up, so that the wake-up never comes before its quantum.
    const std::int64_t waitMs = host::msUntilQuantum(*due, clock_.nsecsElapsed());
    wakeUp_.start(int(std::min<std::int64_t>(waitMs, INT_MAX)));
}

void ClockDriver::wake() {
    run_([this] { catchUp(); });
    reschedule();
}

}  // namespace qt
