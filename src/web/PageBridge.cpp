#include "PageBridge.h"

#include <emscripten.h>

#include "host/ShapeGeometry.h"
#include "toolkit/Form.h"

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

namespace {

// The desktop draws the toolkit's fonts, none of which it has, in DejaVu Sans SemiCondensed at the
// same size: points at 96 dots to the inch.
double pixelSize(const tk::Font& font) {
    return font.pointSize * 96.0 / 72.0;
}

int rgb(tk::Colour c) {
    return int(host::toRgb(c));
}

}  // namespace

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
    box_ = id;
    tegulon_page_begin(id, b.left, b.top, b.width(), b.height(), int(background));
}

void PageBridge::endBox(int id) {
    tegulon_page_end(id);
}

void PageBridge::fill(const host::PixelBox& b, tk::Colour colour) {
    tegulon_page_rect(box_, b.left, b.top, b.width(), b.height(), rgb(colour));
}

void PageBridge::shape(const tk::Shape& s, bool) {
    const host::ShapeGeometry g = host::shapeGeometry(s);
    tegulon_page_shape(box_, g.left, g.top, g.width, g.height, g.round, g.radius,
                       rgb(s.fillColor()), g.border ? rgb(s.borderColor()) : -1);
}

void PageBridge::text(const tk::Label& l) {
    constexpr float k = tk::twipsPerPixel;
    const tk::RectF& b = l.bounds();
    tegulon_page_text(box_, b.left / k, b.top / k, b.width / k, b.height / k, l.caption().c_str(),
                      pixelSize(l.font()), rgb(l.foreColor()), rgb(l.backColor()));
}

void PageBridge::button(const tk::CommandButton& b, const host::PixelBox& box, bool pressed,
                        bool focused) {
    tegulon_page_button(box_, box.left, box.top, box.width(), box.height(), b.caption().c_str(),
                        pixelSize(b.font()), pressed, focused);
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
