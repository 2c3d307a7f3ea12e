#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tk {

class TimerService;

// A periodic timer. It ticks while enabled with an Interval above 0; Interval is whole
// milliseconds, 0 to 65535, served on the clock's 15.625 ms quanta.
class Timer {
public:
    static constexpr int maxInterval = 65535;

    Timer(TimerService& service, std::string name, bool enabled, int interval);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    const std::string& name() const { return name_; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);  // switching on restarts the count

    int interval() const { return interval_; }
    void setInterval(int ms);  // restarts the count; refuses values outside 0..65535

    bool isTicking() const { return enabled_ && interval_ > 0; }

    std::function<void()> onTimer;

private:
    friend class TimerService;
    void restart();

    TimerService& service_;
    std::string name_;
    bool enabled_;
    int interval_;
    std::int64_t due_ = 0;          // the quantum of the next tick
    std::uint64_t generation_ = 0;  // bumped by every restart
};

}  // namespace tk
