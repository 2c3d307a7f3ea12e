// The page's entry: both programs are in it, and the page starts one of them.

#include <emscripten.h>

#include <memory>

#include "KeyCodes.h"
#include "WebHost.h"
#include "edition1/Form1.h"
#include "edition2/Program.h"
#include "toolkit/Keys.h"

namespace {

// One program a page: playing again loads the page again, as a desktop program starts afresh.
struct Running {
    tk::Application app;
    std::unique_ptr<web::Page> page = web::browserPage();
    std::unique_ptr<web::WebHost> host;
    std::unique_ptr<edition2::Program> edition2;
    std::unique_ptr<edition1::Form1> edition1;
};

Running* running = nullptr;

web::WebHost* runningHost() {
    return running ? running->host.get() : nullptr;
}

}  // namespace

extern "C" {

// 2 starts ZorviksTegulon, 1 Tegulon. Returns 0, or -1 when a program already runs.
EMSCRIPTEN_KEEPALIVE int tegulon_start(int edition) {
    if (running) return -1;
    running = new Running;  // lives as long as the page
    running->host = std::make_unique<web::WebHost>(running->app, *running->page,
                                                   edition == 1 ? "Tegulon" : "ZorviksTegulon");
    if (edition == 1) {
        running->edition1 = std::make_unique<edition1::Form1>(running->app);
        running->host->start(running->edition1->form);
    } else {
        running->edition2 = std::make_unique<edition2::Program>(running->app);
        running->host->start(running->edition2->form1.form);
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE void tegulon_wake() {
    if (web::WebHost* h = runningHost()) h->wake();
}

// Returns 1 when the key went to the game, so the page keeps the browser from acting on it.
EMSCRIPTEN_KEEPALIVE int tegulon_key(int window, int keyCode, const char* key, const char* code,
                                     int location, int numLock, int shift, int ctrl, int alt) {
    web::WebHost* h = runningHost();
    if (!h) return 0;
    const int virtualKey = web::virtualKey({keyCode, key, code, location, numLock != 0});
    return h->key(window, virtualKey, tk::modifierMask(shift, ctrl, alt)) ? 1 : 0;
}

// phase 0 down, 1 move, 2 up; button and buttons as the toolkit counts them (1 left, 2 right,
// 4 middle); fingerSize 0 for a mouse or pen, else a finger's size in the window's pixels.
EMSCRIPTEN_KEEPALIVE void tegulon_pointer(int window, int phase, int button, int buttons, int shift,
                                          double x, double y, double fingerSize) {
    if (web::WebHost* h = runningHost())
        h->pointer(window, web::PointerPhase(phase), button, buttons, shift, x, y, fingerSize > 0,
                   fingerSize);
}

EMSCRIPTEN_KEEPALIVE void tegulon_close(int window) {
    if (web::WebHost* h = runningHost()) h->closeRequested(window);
}

// state 0 normal, 1 minimised, 2 maximised; the client area's size in logical pixels.
EMSCRIPTEN_KEEPALIVE void tegulon_frame(int window, int state, int width, int height) {
    if (web::WebHost* h = runningHost())
        h->frameChanged(window, tk::WindowState(state), {width, height});
}

EMSCRIPTEN_KEEPALIVE void tegulon_paint_frame() {
    if (web::WebHost* h = runningHost()) h->paintFrame();
}

EMSCRIPTEN_KEEPALIVE void tegulon_repaint() {
    if (web::WebHost* h = runningHost()) h->repaintAll();
}

EMSCRIPTEN_KEEPALIVE double tegulon_ticks() {
    web::WebHost* h = runningHost();
    return h ? double(h->ticksRun()) : 0;
}

}  // extern "C"
