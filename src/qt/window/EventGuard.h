#pragma once

#include <exception>
#include <string_view>

namespace qt {

// Prints `what` to stderr with the program's name and aborts.
[[noreturn]] void fatal(std::string_view what);

// Runs toolkit or game code from a Qt event. The toolkit refuses a bad size or interval by
// throwing; that is a bug in the game, and unwinding through Qt's event loop would only hide
// where it happened, so it stops the program here.
template <class F>
void guarded(F&& call) noexcept {
    try {
        call();
    } catch (const std::exception& e) {
        fatal(e.what());
    } catch (...) {
        fatal("unknown exception");
    }
}

}  // namespace qt
