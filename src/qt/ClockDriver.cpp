#include "ClockDriver.h"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qt {

namespace {

std::int64_t monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

timespec toTimespec(std::int64_t ns) {
    return {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

}  // namespace

ClockDriver::ClockDriver(tk::TimerService& timers, Runner run)
    : timers_(timers), run_(std::move(run)) {
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        std::perror("timerfd_create");
        std::abort();  // no clock, no game
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { wake(); });
}

ClockDriver::~ClockDriver() {
    notifier_.reset();
    close(fd_);
}

std::int64_t ClockDriver::elapsedNs() const {
    return monotonicNs() - startNs_;
}

void ClockDriver::begin() {
    if (hasBegun()) return;
    startNs_ = monotonicNs();
    reschedule();
}

void ClockDriver::beginWithTheEventLoop() {
    // Posted, so it runs when the loop first looks at its queue; the driver's own object is the
    // context, so a driver gone before then begins nothing.
    QTimer::singleShot(0, &context_, [this] { begin(); });
}

void ClockDriver::reschedule() {
    if (!hasBegun()) return;
    const std::optional<std::int64_t> due = timers_.nextDue();
    if (due != armedFor_) arm(due);
}

// Periodic from `quantum` on, one quantum apart, on the clock's own deadlines: a late wake-up
// does not push the next one later.
void ClockDriver::arm(std::optional<std::int64_t> quantum) {
    itimerspec spec{};
    if (quantum) {
        spec.it_value = toTimespec(startNs_ + std::max<std::int64_t>(*quantum, 0) * nsPerQuantum);
        spec.it_interval = toTimespec(nsPerQuantum);
        // A deadline of zero would disarm it; one already past fires at once.
        if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
    }
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &spec, nullptr);
    armedFor_ = quantum;
}

void ClockDriver::wake() {
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) != sizeof expirations) return;
    // The kernel timer goes on by itself: it next fires at the first quantum still to come.
    if (armedFor_) armedFor_ = std::max(*armedFor_ + 1, currentQuantum() + 1);
    run_([this] { catchUp(); });
    reschedule();
}

}  // namespace qt
