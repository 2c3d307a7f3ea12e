#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tk {

class Timer;

// Serves every timer from one clock of 15.625 ms quanta, 64 a second: the pace the game was made
// for. The clock is injected: tests advance it by hand, the host from a monotonic clock.
//
// A timer with Interval I ticks once every ceil(I / 15.625) quanta, on a grid that starts when it
// is enabled or given a new Interval. Ticks run one at a time, in the order the timers were made.
// A tick that comes late merges with the next: after a stall each timer ticks once, then keeps to
// its grid.
class TimerService {
public:
    static constexpr int quantaPerSecond = 64;
    static constexpr std::int64_t quantaFor(int intervalMs) {
        return (std::int64_t(intervalMs) * quantaPerSecond + 999) / 1000;
    }

    std::int64_t now() const { return now_; }

    // Moves the clock to `quantum` (never backwards) and runs every tick that is due by then.
    void advanceTo(std::int64_t quantum);
    void advanceBy(std::int64_t quanta) { advanceTo(now_ + quanta); }

    // The quantum of the earliest tick to come, or none when no timer ticks.
    std::optional<std::int64_t> nextDue() const;

    // Once stopped (the program has ended), no tick ever runs again.
    void stop() { stopped_ = true; }

private:
    friend class Timer;
    void add(Timer* t) { timers_.push_back(t); }
    void remove(Timer* t) { std::erase(timers_, t); }

    std::vector<Timer*> timers_;
    std::int64_t now_ = 0;
    bool stopped_ = false;
};

}  // namespace tk
