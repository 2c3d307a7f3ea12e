/*
 * Runs calls strictly one after another: the outermost deliver executes its own call, then drains
 * what nested ones left in waiting_. The first exception ends this for good, as failed_ is not
 * reset.
 */
#include "Delivery.h"

#include <exception>

namespace host {

void Delivery::deliver(const std::function<void()>& call) {
    if (failed_) return;
    if (depth_ > 0) {
        waiting_.push_back(call);
        return;
    }
    ++depth_;
    runAll(call);
    --depth_;
    if (failed_) return;
    // depth_ is back to 0, so a call raised by settle runs at once, as a new outermost one.
    if (hooks_.settle) hooks_.settle();
}

void Delivery::runAll(const std::function<void()>& first) {
    try {
        if (hooks_.input) hooks_.input();
        if (hooks_.catchUp) hooks_.catchUp();
        first();
        // What the handlers raised meanwhile, in the order it came.
        while (!failed_) {
            // Asked even when nothing waits, and again after input was taken, as handling it can
            // raise further calls.
            const bool tookInput = hooks_.input && hooks_.input();
            if (waiting_.empty()) {
                if (tookInput) continue;
                break;
            }
            const std::function<void()> next = std::move(waiting_.front());
            waiting_.pop_front();
            next();
        }
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("unknown exception");
    }
}

void Delivery::fail(const std::string& what) {
    failed_ = true;
    waiting_.clear();
    if (hooks_.failed) hooks_.failed(what);
}

}  // namespace host
