// The host's clock as the game runs on it: a real qt::Host on Qt's offscreen platform serving four
// toolkit timers for ten seconds at a time. Reports the tick rate (64 a second for any Interval of
// 1 to 15 ms, 32 for 16 to 31), the spread of the gaps between ticks, and the CPU time the process
// spends per minute of running, against the same with every timer at Interval 0, which should cost
// nothing at all.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

#include "qt/run/Host.h"
#include "toolkit/Form.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds runLength{10};

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto rank = std::size_t(std::max(0.0, std::ceil(p * double(v.size())) - 1));
    return v[std::min(rank, v.size() - 1)];
}

// Arg: the Interval of every timer in ms; 0 is the paused game.
void BM_HostClock(benchmark::State& state) {
    const int interval = int(state.range(0));
    std::vector<Clock::time_point> ticks;
    double cpu = 0;
    double measured = 1;
    for (auto _ : state) {
        tk::Application app;
        qt::Host host(app, {"clock_bench", "1"});
        tk::Form form(app, "Bench", "clock bench", 3000, 3000);
        for (const char* name : {"t0", "t1", "t2", "t3"}) form.addTimer(name, true, interval);
        ticks.clear();
        ticks.reserve(1000);
        form.timer("t0").onTimer = [&] { ticks.push_back(Clock::now()); };
        // Measured from the first pass of the event loop, the window shown, to just before the end.
        double cpuAtStart = 0;
        Clock::time_point start;
        QTimer::singleShot(0, [&] {
            cpuAtStart = cpuSeconds();
            start = Clock::now();
            QTimer::singleShot(runLength, [&] {
                cpu = cpuSeconds() - cpuAtStart;
                measured = std::chrono::duration<double>(Clock::now() - start).count();
                app.end();
            });
        });
        host.run(form);
    }
    std::vector<double> gapsMs;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        gapsMs.push_back(
            std::chrono::duration<double, std::milli>(ticks[i] - ticks[i - 1]).count());
    const double spanS =
        ticks.size() > 1 ? std::chrono::duration<double>(ticks.back() - ticks.front()).count() : 0;
    state.counters["ticks_per_s"] = spanS > 0 ? double(ticks.size() - 1) / spanS : 0;
    state.counters["gap_p50_ms"] = percentile(gapsMs, 0.50);
    state.counters["gap_p99_ms"] = percentile(gapsMs, 0.99);
    state.counters["cpu_s_per_min"] = cpu * 60 / measured;
}

BENCHMARK(BM_HostClock)
    ->ArgName("interval_ms")
    ->Arg(1)
    ->Arg(16)
    ->Arg(0)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
