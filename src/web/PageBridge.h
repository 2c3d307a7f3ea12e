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
    void fill(const host::PixelBox& box, tk::Colour colour) override;
    void shape(const tk::Shape& s, bool bare) override;
    void text(const tk::Label& l) override;
    void button(const tk::CommandButton& b, const host::PixelBox& box, bool pressed,
                bool focused) override;
    double now() override;
    void armWake(double ms) override;
    void requestFrame() override;
    void ended(const std::string& program, const std::string& error) override;

private:
    int box_ = 0;  // the window painted in
};

}  // namespace web
