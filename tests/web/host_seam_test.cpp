// What every host shares: one call at a time into the toolkit, the clock's deadlines, the boxes to
// paint.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/Clock.h"
#include "host/Delivery.h"
#include "host/PictureCache.h"
#include "host/PixelBoxes.h"

namespace {

TEST(Delivery, RunsACallRaisedInsideAHandlerAfterItWithTheClockCaughtUpOnce) {
    std::vector<std::string> log;
    host::Delivery* d = nullptr;
    host::Delivery delivery({{},
                             [&] { log.push_back("catch up"); },
                             [&] { log.push_back("settle"); },
                             [&](const std::string&) { log.push_back("failed"); }});
    d = &delivery;
    delivery.deliver([&] {
        log.push_back("show");
        d->deliver([&] { log.push_back("resize"); });  // waits for the show
        log.push_back("show ends");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"catch up", "show", "show ends", "resize", "settle"}));
}

// The player's input that waits goes before the ticks, and input a handler's Qt events queued
// goes before the call that waited behind it, and is not left behind when nothing else waits.
TEST(Delivery, HandsOverTheInputThatWaitsBeforeTheTicksAndBeforeEachCallThatWaited) {
    std::vector<std::string> log;
    std::vector<std::string> queued{"move"};
    host::Delivery* d = nullptr;
    host::Delivery delivery({[&] {
                                 const bool any = !queued.empty();
                                 for (const std::string& e : queued) log.push_back(e);
                                 queued.clear();
                                 return any;
                             },
                             [&] { log.push_back("tick"); },
                             [&] { log.push_back("settle"); },
                             {}});
    d = &delivery;
    delivery.deliver([&] {
        log.push_back("key");
        queued.push_back("press");
        d->deliver([&] { log.push_back("resize"); });
        log.push_back("key ends");
        queued.push_back("release");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"move", "tick", "key", "key ends", "press", "release",
                                             "resize", "settle"}));
    log.clear();
    delivery.deliver([&] { queued.push_back("move"); });
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "move", "settle"}));
}

TEST(Delivery, AThrowingHandlerIsReportedOnceAndNothingMoreIsDelivered) {
    std::vector<std::string> log;
    host::Delivery* d = nullptr;
    host::Delivery delivery({{},
                             {},
                             [&] { log.push_back("settle"); },
                             [&](const std::string& what) { log.push_back("failed: " + what); }});
    d = &delivery;
    delivery.deliver([&] {
        d->deliver([&] { log.push_back("never"); });
        throw std::invalid_argument("Interval out of range");
    });
    delivery.deliver([&] { log.push_back("never either"); });
    EXPECT_EQ(log, (std::vector<std::string>{"failed: Interval out of range"}));
    EXPECT_TRUE(delivery.hasFailed());
}

TEST(Clock, WakesAtTheStartOfTheDueQuantumRoundedUpToAWholeMillisecond) {
    EXPECT_EQ(host::nsPerQuantum, 15'625'000);
    EXPECT_EQ(host::quantumAt(15'624'999), 0);
    EXPECT_EQ(host::quantumAt(15'625'000), 1);
    EXPECT_EQ(host::msUntilQuantum(1, 0), 16);  // 15.625 ms: never early
    EXPECT_EQ(host::msUntilQuantum(2, 15'625'000), 16);
    EXPECT_EQ(host::msUntilQuantum(64, 999'000'000), 1);  // 1 ms left
    EXPECT_EQ(host::msUntilQuantum(3, 50'000'000), 0);    // already begun: at once
}

TEST(PixelBoxes, ADirtyBoxIsRoundedOutwardsByAPixelAndClampedToTheWindow) {
    const host::PixelSize window{100, 50};
    EXPECT_EQ(host::dirtyPixels({150, 150, 150, 150}, window), (host::PixelBox{9, 9, 21, 21}));
    EXPECT_EQ(host::dirtyPixels({7, 7, 1, 1}, window), (host::PixelBox{-1, -1, 2, 2}));
    // A huge ball, and one sized negative: clamped, and the sides taken in order.
    EXPECT_EQ(host::dirtyPixels({0, 0, 16777216, 16777216}, window),
              (host::PixelBox{-1, -1, 101, 51}));
    EXPECT_EQ(host::dirtyPixels({300, 300, -150, -150}, window), (host::PixelBox{9, 9, 21, 21}));
}

TEST(PixelBoxes, OverlappingBoxesArePaintedAsOneAndFarApartOnesEachOnTheirOwn) {
    host::ChangedBoxes boxes;
    boxes.add({10, 10, 20, 20});  // the ball's old box
    boxes.add({13, 13, 23, 23});  // and its new one
    boxes.add({14, 14, 16, 16});  // inside one already there
    boxes.add({5, 5, 5, 9});      // empty
    EXPECT_EQ(boxes.take(), (std::vector<host::PixelBox>{{10, 10, 23, 23}}));
    EXPECT_TRUE(boxes.isEmpty());
    boxes.add({0, 0, 10, 10});        // a brick
    boxes.add({200, 300, 210, 310});  // the score, far off
    EXPECT_EQ(boxes.take(), (std::vector<host::PixelBox>{{0, 0, 10, 10}, {200, 300, 210, 310}}));
}

TEST(PictureCache, KeepsPicturesUntilItsBudgetIsSpentThenMakesThemAfresh) {
    host::PictureCache<int, std::string> cache(10);
    int made = 0;
    const auto find = [&](int key) {
        return cache.find(
            key, [&] { return std::string(4, char('a' + made++)); },
            [](const std::string& s) { return s.size(); });
    };
    EXPECT_EQ(find(1), "aaaa");
    EXPECT_EQ(find(1), "aaaa");  // kept, not made again
    find(2);
    find(3);  // 12 bytes now: over the budget
    EXPECT_EQ(made, 3);
    EXPECT_EQ(find(1), "aaaa");  // still kept: only a new picture makes room
    EXPECT_EQ(find(4), "dddd");  // all forgotten before it is made
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(find(1), "eeee");
}

}  // namespace
