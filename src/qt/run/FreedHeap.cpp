#include "qt/run/FreedHeap.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

namespace qt {

namespace {

using Clock = std::chrono::steady_clock;

// Quiet this long after the last move, the flood is over.
constexpr auto quietFor = std::chrono::milliseconds(250);
// Free heap the allocator may keep: the game's own working set is far below it.
constexpr std::size_t keptBytes = 4 << 20;

// The event thread is the only one that touches these.
Clock::time_point lastMove;
bool checkPending = false;

void checkWhenQuiet() {
    const auto quietSoFar = Clock::now() - lastMove;
    if (quietSoFar < quietFor) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(quietFor - quietSoFar);
        QTimer::singleShot(wait, QCoreApplication::instance(), checkWhenQuiet);
        return;
    }
    checkPending = false;
#ifdef __GLIBC__
    if (mallinfo2().fordblks > keptBytes) malloc_trim(0);
#endif
}

}  // namespace

void pointerMoved() {
    lastMove = Clock::now();
    if (checkPending || !QCoreApplication::instance()) return;
    checkPending = true;
    QTimer::singleShot(quietFor, QCoreApplication::instance(), checkWhenQuiet);
}

}  // namespace qt
