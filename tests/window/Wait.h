#pragma once

#include <chrono>
#include <optional>
#include <thread>

namespace xdriver {

using namespace std::chrono_literals;

// Polls `condition` until it holds or `timeout` has passed; true if it held. The window system
// answers in its own time, so every wait in these tests is a poll on what can be seen, never a
// fixed sleep.
template <class Condition>
bool waitUntil(Condition&& condition, std::chrono::milliseconds timeout = 5s,
               std::chrono::milliseconds every = 20ms) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(every);
    }
}

// Polls `look` until it sees the same thing twice running (a window that has stopped moving);
// what it saw then, or nothing after `timeout`.
template <class Look>
auto waitForStill(Look&& look, std::chrono::milliseconds timeout, std::chrono::milliseconds every)
    -> decltype(look()) {
    decltype(look()) last;
    const bool still = waitUntil(
        [&] {
            const auto now = look();
            const bool same = now && now == last;
            last = now;
            return same;
        },
        timeout, every);
    return still ? last : decltype(look()){};
}

}  // namespace xdriver
