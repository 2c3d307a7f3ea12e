#include <gtest/gtest.h>

#include "Stream.h"

namespace {

// A few seconds of random play on each edition; the long soak runs from tools/soak.
class RandomStreams : public ::testing::TestWithParam<stream::Edition> {};

TEST_P(RandomStreams, KeepEveryPromise) {
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        if (auto failure = stream::run(GetParam(), seed, 3000)) {
            std::string events;
            for (const auto& e : failure->events) events += "\n  " + e.describe();
            FAIL() << "seed " << seed << ": " << failure->what << events;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, RandomStreams,
                         ::testing::Values(stream::Edition::Two, stream::Edition::One),
                         [](const auto& info) {
                             return info.param == stream::Edition::Two ? "Edition2" : "Edition1";
                         });

// A failure is reported as a short stream that still fails: here, any stream that pauses and then
// advances the clock by exactly three quanta.
TEST(StreamShrink, KeepsOnlyTheEventsThatMatter) {
    std::vector<stream::Event> events(40);
    for (int i = 0; i < 40; ++i) events[std::size_t(i)].code = i % 7;
    events[9].kind = stream::Event::Kind::Key;
    events[9].code = 80;
    auto fails = [](const std::vector<stream::Event>& es) {
        bool paused = false;
        for (const auto& e : es) {
            if (e.kind == stream::Event::Kind::Key && e.code == 80) paused = true;
            if (paused && e.kind == stream::Event::Kind::Advance && e.code == 3) return true;
        }
        return false;
    };
    const auto shortest = stream::shrink(events, fails);
    ASSERT_EQ(shortest.size(), 2u);
    EXPECT_EQ(shortest[0].code, 80);
    EXPECT_EQ(shortest[1].code, 3);
}

}  // namespace
