#pragma once

#include <deque>
#include <functional>
#include <string>

namespace host {

// How a host calls into the toolkit on behalf of an event: one call at a time, as the game's
// handlers expect. A call raised while another runs (the resize that a show causes, a key that a
// browser hands over in the middle of a paint) waits for the running one and follows it. Before
// each call the clock catches up, so the ticks now due come first and a timer restarted by the call
// counts from now; after the outermost call the host settles (windows brought in line with the
// model, the clock re-armed). A handler that throws is a bug in the game: nothing more is
// delivered, and the host hears of it once.
class Delivery {
public:
    struct Hooks {
        // Hands over the player's input that waits, in the order it was made; says whether there
        // was any. It runs before the ticks and before each call that waited, as input queued
        // goes before a timer's tick on the desktop the game was made for.
        std::function<bool()> input;
        std::function<void()> catchUp;  // runs the ticks due by now
        std::function<void()> settle;   // after the outermost call, outside any handler
        std::function<void(const std::string& what)> failed;
    };

    explicit Delivery(Hooks hooks) : hooks_(std::move(hooks)) {}
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    void deliver(const std::function<void()>& call);

    // Inside a call: what is delivered now waits for it.
    bool isDelivering() const { return depth_ > 0; }
    bool hasFailed() const { return failed_; }

private:
    void runAll(const std::function<void()>& first);
    void fail(const std::string& what);

    Hooks hooks_;
    std::deque<std::function<void()>> waiting_;
    int depth_ = 0;
    bool failed_ = false;
};

}  // namespace host
