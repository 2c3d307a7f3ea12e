/*
 * Keeps a timer registered with its service for its whole life and counts its next tick from the
 * latest restart.
 */
#include "Timer.h"

#include <stdexcept>

#include "TimerService.h"

namespace tk {

namespace {
void checkInterval(const std::string& name, int ms) {
    if (ms < 0 || ms > Timer::maxInterval)
        throw std::out_of_range(name + ": Interval " + std::to_string(ms) + " is outside 0..65535");
}
}  // namespace

Timer::Timer(TimerService& service, std::string name, bool enabled, int interval)
    : service_(service), name_(std::move(name)), enabled_(enabled), interval_(interval) {
    // Throws before add(), so a refused timer never leaves its pointer in the service: the
    // destructor of an unfinished object does not run.
    checkInterval(name_, interval);
    service_.add(this);
    restart();
}

Timer::~Timer() {
    service_.remove(this);
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) restart();
}

void Timer::setInterval(int ms) {
    checkInterval(name_, ms);
    interval_ = ms;
    restart();
}

void Timer::restart() {
    ++generation_;
    // At quantum 10 an Interval of 100 ms gives (6400 + 999) / 1000 = 7 quanta, so due_ becomes
    // 17.
    due_ = service_.now() + TimerService::quantaFor(interval_);
}

}  // namespace tk
