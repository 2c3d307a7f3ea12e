#include "qt/run/Clock.h"

#include <algorithm>
#include <climits>

namespace qt {

Clock::Clock(tk::TimerService& timers, Runner run)
    : host::ClockDriver(timers, {.now = [this] { return monotonic_.nsecsElapsed(); },
                                 .arm =
                                     [this](std::int64_t ms) {
                                         if (ms < 0) return wakeUp_.stop();
                                         wakeUp_.start(int(std::min<std::int64_t>(ms, INT_MAX)));
                                     }}),
      run_(std::move(run)) {
    monotonic_.start();
    wakeUp_.setSingleShot(true);
    wakeUp_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wakeUp_, &QTimer::timeout, &wakeUp_, [this] {
        woken();
        run_([this] { catchUp(); });
        reschedule();
    });
}

void Clock::beginWithTheEventLoop() {
    // Posted, so it runs when the loop first looks at its queue; the wake-up timer is the context,
    // so a clock gone before then begins nothing.
    QTimer::singleShot(0, &wakeUp_, [this] { begin(); });
}

}  // namespace qt
