#include "TimerService.h"

#include "Timer.h"

namespace tk {

void TimerService::advanceTo(std::int64_t quantum) {
    if (quantum > now_) now_ = quantum;
    for (Timer* t : timers_) {
        if (stopped_) return;
        if (!t->isTicking() || t->due_ > now_) continue;
        const std::uint64_t generation = t->generation_;
        if (t->onTimer) t->onTimer();
        // A handler that restarted its own timer has set a fresh grid; otherwise go on to the
        // first grid point after now, dropping the ticks a stall has missed.
        if (t->generation_ == generation) {
            const std::int64_t period = quantaFor(t->interval_);
            t->due_ += ((now_ - t->due_) / period + 1) * period;
        }
    }
}

std::optional<std::int64_t> TimerService::nextDue() const {
    std::optional<std::int64_t> next;
    if (stopped_) return next;
    for (const Timer* t : timers_)
        if (t->isTicking() && (!next || t->due_ < *next)) next = t->due_;
    return next;
}

}  // namespace tk
