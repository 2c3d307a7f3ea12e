#pragma once

#include "Page.h"

namespace web {

// The page as the browser has it: each call goes to the page's script (library.js, page.js).
class PageBridge final : public Page {
public:
    void showWindow(int id, const WindowLook& look) override;
    void hideWindow(int id) override;
    void sizeWindow(int id, host::PixelSize client) override;
    void beginBox(int id, const host::PixelBox& box, host::Rgb background) override;
    void endBox(int id) override;
    void fillRect(int id, const host::PixelBox& box, host::Rgb colour) override;
    void shape(int id, const host::ShapeGeometry& g, host::Rgb fill, host::Rgb border) override;
    void text(int id, double left, double top, double width, double height,
              const std::string& caption, double pixelSize, host::Rgb fore,
              host::Rgb back) override;
    void button(int id, const host::PixelBox& box, const std::string& caption, double pixelSize,
                bool pressed, bool focused) override;
    double now() override;
    void armWake(double ms) override;
    void requestFrame() override;
    void ended(const std::string& program, const std::string& error) override;
};

}  // namespace web
