#include "PageBridge.h"

#include <emscripten.h>

// The page's side, in library.js.
extern "C" {
void tegulon_page_show(int id, const char* caption, int width, int height, int resizable,
                       int centred);
void tegulon_page_hide(int id);
void tegulon_page_size(int id, int width, int height);
void tegulon_page_begin(int id, int left, int top, int width, int height, int background);
void tegulon_page_end(int id);
void tegulon_page_rect(int id, int left, int top, int width, int height, int colour);
void tegulon_page_shape(int id, double left, double top, double width, double height, int round,
                        double radius, int fill, int border);
void tegulon_page_text(int id, double left, double top, double width, double height,
                       const char* caption, double pixelSize, int fore, int back);
void tegulon_page_button(int id, int left, int top, int width, int height, const char* caption,
                         double pixelSize, int pressed, int focused);
void tegulon_page_arm(double ms);
void tegulon_page_request_frame();
void tegulon_page_ended(const char* program, const char* error);
}

namespace web {

void PageBridge::showWindow(int id, const WindowLook& look) {
    tegulon_page_show(id, look.caption.c_str(), look.client.width, look.client.height,
                      look.resizable, look.centred);
}

void PageBridge::hideWindow(int id) {
    tegulon_page_hide(id);
}

void PageBridge::sizeWindow(int id, host::PixelSize client) {
    tegulon_page_size(id, client.width, client.height);
}

void PageBridge::beginBox(int id, const host::PixelBox& b, host::Rgb background) {
    tegulon_page_begin(id, b.left, b.top, b.width(), b.height(), int(background));
}

void PageBridge::endBox(int id) {
    tegulon_page_end(id);
}

void PageBridge::fillRect(int id, const host::PixelBox& b, host::Rgb colour) {
    tegulon_page_rect(id, b.left, b.top, b.width(), b.height(), int(colour));
}

void PageBridge::shape(int id, const host::ShapeGeometry& g, host::Rgb fill, host::Rgb border) {
    tegulon_page_shape(id, g.left, g.top, g.width, g.height, g.round, g.radius, int(fill),
                       g.border ? int(border) : -1);
}

void PageBridge::text(int id, double left, double top, double width, double height,
                      const std::string& caption, double pixelSize, host::Rgb fore,
                      host::Rgb back) {
    tegulon_page_text(id, left, top, width, height, caption.c_str(), pixelSize, int(fore),
                      int(back));
}

void PageBridge::button(int id, const host::PixelBox& b, const std::string& caption,
                        double pixelSize, bool pressed, bool focused) {
    tegulon_page_button(id, b.left, b.top, b.width(), b.height(), caption.c_str(), pixelSize,
                        pressed, focused);
}

double PageBridge::now() {
    return emscripten_get_now();
}

void PageBridge::armWake(double ms) {
    tegulon_page_arm(ms);
}

void PageBridge::requestFrame() {
    tegulon_page_request_frame();
}

void PageBridge::ended(const std::string& program, const std::string& error) {
    tegulon_page_ended(program.c_str(), error.c_str());
}

}  // namespace web
