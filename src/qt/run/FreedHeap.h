#pragma once

namespace qt {

// Hands back to the system the heap that a flood of window-system events left free. The events
// queue in memory while the program catches up; once they are handled that memory is free, but
// the allocator keeps it for reuse, so resident memory would stay at the flood's peak. Called on
// every pointer move; a moment after the moves stop, free heap beyond a few megabytes is returned.
void pointerMoved();

}  // namespace qt
