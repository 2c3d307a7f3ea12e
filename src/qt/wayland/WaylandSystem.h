#pragma once

#include <memory>

#include "qt/window/WindowSystem.h"

struct wl_display;

namespace qt {

class WaylandLayouts;

// The Wayland compositor's face: the layouts of the keys Qt hands over (WaylandLayouts), the
// changed boxes on a sub-surface of the program's own (WaylandSurface), Qt's title bar drawn anew
// after a resize, and an end that cannot hang. The input is Qt's: a compositor sends it to one
// connection only.
class WaylandSystem final : public WindowSystem {
public:
    // None off Wayland. From here on the program ends, with 0, as soon as Qt begins to take its
    // application down: the toolkit has ended the program and every window of ours is gone by
    // then. What Qt 6.4 would do next can hang: ~QWaylandDisplay waits for its event thread,
    // which may wait in wl_display_read_events for a read that never comes. The compositor frees
    // all that was ours when the connection closes.
    static std::unique_ptr<WaylandSystem> open();
    ~WaylandSystem() override;

    int keyCode(const QKeyEvent& e) override;
    std::unique_ptr<WindowSurface> openSurface(QWidget& window) override;
    void resized(QWidget& window) override;

private:
    explicit WaylandSystem(wl_display* display);

    wl_display* display_;
    std::unique_ptr<WaylandLayouts> layouts_;  // made at the first key
};

}  // namespace qt
