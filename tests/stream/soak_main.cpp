// Feeds either edition a long seeded stream of everything a player and a desktop can do, checking
// the game's promises after every event.
//
//   tegulon_soak [2|1] [events per stream] [first seed] [streams]
//
// Each stream starts a fresh program; most end in a game over or a closed window within a few
// thousand events, so a long soak is many streams rather than one endless one.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Stream.h"

int main(int argc, char** argv) {
    const auto edition =
        argc > 1 && std::string(argv[1]) == "1" ? stream::Edition::One : stream::Edition::Two;
    const std::uint64_t events = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 3000;
    const std::uint64_t first = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    const std::uint64_t seeds = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;

    const auto start = std::chrono::steady_clock::now();
    std::uint64_t live = 0;
    for (std::uint64_t seed = first; seed < first + seeds; ++seed) {
        if (auto failure = stream::run(edition, seed, events, &live)) {
            std::printf("edition %d, seed %llu: %s\nshortest failing stream (%zu events):\n",
                        edition == stream::Edition::Two ? 2 : 1, (unsigned long long)seed,
                        failure->what.c_str(), failure->events.size());
            for (const stream::Event& e : failure->events)
                std::printf("  %s\n", e.describe().c_str());
            return 1;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "edition %d: %llu events x %llu seeds (%llu of them to a running program), no "
        "failure, %.1f s\n",
        edition == stream::Edition::Two ? 2 : 1, (unsigned long long)events,
        (unsigned long long)seeds, (unsigned long long)live, seconds);
    return 0;
}
