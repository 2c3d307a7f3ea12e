#pragma once

#include <memory>
#include <string>

#include "host/Paint.h"
#include "host/PixelBoxes.h"
#include "host/Scheme.h"

namespace web {

// How a window is framed on the page.
struct WindowLook {
    std::string caption;
    host::PixelSize client;
    bool resizable = false;  // a frame with a maximise button may be sized and maximised
    bool centred = false;    // else it opens where the page puts a new window
};

// What the web host asks of the page: windows as boxes in it, drawing on each window's client area
// in logical pixels (the canvas), and one wake-up timer. The browser's side is browserPage();
// tests record it.
class Page : public host::Canvas {
public:
    virtual ~Page() = default;

    virtual void showWindow(int id, const WindowLook& look) = 0;
    virtual void hideWindow(int id) = 0;
    virtual void sizeWindow(int id, host::PixelSize client) = 0;

    // Painting one box of window `id`: clipped to it, on the window's background; the canvas
    // draws in it, back to front, until endBox. A label's caption is one line, left-aligned from
    // the top of its box and clipped to it.
    virtual void beginBox(int id, const host::PixelBox& box, host::Rgb background) = 0;
    virtual void endBox(int id) = 0;

    // Milliseconds of a monotonic clock (performance.now()).
    virtual double now() = 0;
    // One wake-up `ms` from now, replacing any armed; a negative `ms` disarms it.
    virtual void armWake(double ms) = 0;
    // The changed boxes wait for the browser's next frame: the page then calls WebHost::paintFrame.
    // Asked once until that frame comes.
    virtual void requestFrame() = 0;

    // The program has ended; `error` is empty when it ended as programs do.
    virtual void ended(const std::string& program, const std::string& error) = 0;
};

// The page's script in the browser (PageBridge.cpp).
std::unique_ptr<Page> browserPage();

}  // namespace web
