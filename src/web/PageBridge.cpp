#include <emscripten.h>

#include "Page.h"
#include "host/ShapeGeometry.h"
#include "toolkit/Form.h"

// EM_ASM names its arguments $0, $1...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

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

// The page as the browser has it: each call goes straight to page.js's `tegulonPage`.
class PageBridge final : public Page {
public:
    void showWindow(int id, const WindowLook& look) override {
        EM_ASM(tegulonPage.showWindow($0, UTF8ToString($1), $2, $3, !!$4, !!$5), id,
               look.caption.c_str(), look.client.width, look.client.height, int(look.resizable),
               int(look.centred));
    }
    void hideWindow(int id) override { EM_ASM(tegulonPage.hideWindow($0), id); }
    void sizeWindow(int id, host::PixelSize client) override {
        EM_ASM(tegulonPage.sizeWindow($0, $1, $2), id, client.width, client.height);
    }

    void beginBox(int id, const host::PixelBox& b, host::Rgb background) override {
        box_ = id;
        EM_ASM(tegulonPage.beginBox($0, $1, $2, $3, $4, $5), id, b.left, b.top, b.width(),
               b.height(), int(background));
    }
    void endBox(int id) override { EM_ASM(tegulonPage.endBox($0), id); }
    void fill(const host::PixelBox& b, tk::Colour colour) override {
        EM_ASM(tegulonPage.fillRect($0, $1, $2, $3, $4, $5), box_, b.left, b.top, b.width(),
               b.height(), rgb(colour));
    }
    void shape(const tk::Shape& s, bool) override {
        const host::ShapeGeometry g = host::shapeGeometry(s);
        EM_ASM(tegulonPage.shape($0, $1, $2, $3, $4, !!$5, $6, $7, $8), box_, g.left, g.top,
               g.width, g.height, int(g.round), g.radius, rgb(s.fillColor()),
               g.border ? rgb(s.borderColor()) : -1);
    }
    void text(const tk::Label& l) override {
        constexpr float k = tk::twipsPerPixel;
        const tk::RectF& b = l.bounds();
        EM_ASM(tegulonPage.text($0, $1, $2, $3, $4, UTF8ToString($5), $6, $7, $8), box_,
               double(b.left / k), double(b.top / k), double(b.width / k), double(b.height / k),
               l.caption().c_str(), pixelSize(l.font()), rgb(l.foreColor()), rgb(l.backColor()));
    }
    void button(const tk::CommandButton& b, const host::PixelBox& box, bool pressed,
                bool focused) override {
        EM_ASM(tegulonPage.button($0, $1, $2, $3, $4, UTF8ToString($5), $6, !!$7, !!$8), box_,
               box.left, box.top, box.width(), box.height(), b.caption().c_str(),
               pixelSize(b.font()), int(pressed), int(focused));
    }

    double now() override { return emscripten_get_now(); }
    void armWake(double ms) override { EM_ASM(tegulonPage.armWake($0), ms); }
    void requestFrame() override { EM_ASM(tegulonPage.requestFrame()); }
    void ended(const std::string& program, const std::string& error) override {
        EM_ASM(tegulonPage.ended(UTF8ToString($0), UTF8ToString($1)), program.c_str(),
               error.c_str());
    }

private:
    int box_ = 0;  // the window painted in
};

}  // namespace

std::unique_ptr<Page> browserPage() {
    return std::make_unique<PageBridge>();
}

}  // namespace web
