#pragma once

#include <string>

#include "Page.h"
#include "host/ClockDriver.h"
#include "host/Delivery.h"
#include "host/FormView.h"
#include "toolkit/Application.h"

namespace tk {
class CommandButton;
class Form;
}  // namespace tk

namespace web {

enum class PointerPhase { Down, Move, Up };

// Shows each toolkit form of one program as a window in the page and drives its clock from the
// browser's; it knows no rule of any game. Every call into the toolkit goes through one Delivery.
class WebHost final {
public:
    WebHost(tk::Application& app, Page& page, std::string programName);
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Load and the first showing, then the clock begins.
    void start(tk::Form& startForm);

    // --- what the page reports
    void wake();
    // Returns whether the key has a code: the page keeps the browser's own use of the others.
    bool key(int windowId, int code, int shift);
    // At `x`, `y` logical pixels of the client area. A finger steers: it moves the pointer with no
    // button held, and presses only a button it lands on, or lands within `fingerSize` (a finger's
    // size in the window's pixels) of: a button smaller than a finger is pressed as at its nearest
    // point.
    void pointer(int windowId, PointerPhase phase, int button, int buttons, int shift, double x,
                 double y, bool finger, double fingerSize = 0);
    void closeRequested(int windowId);
    void frameChanged(int windowId, tk::WindowState state, host::PixelSize client);
    // The page lost its pixels (a new device pixel ratio): paint everything again.
    void repaintAll();
    // The browser's frame: every box changed since the last one is painted now, once.
    void paintFrame();

    // Quanta in which a tick ran: the page's rate check reads it.
    long long ticksRun() const { return ticksRun_; }
    bool hasEnded() const { return ended_; }

private:
    struct Window final : host::FormView {
        Window(tk::Form& form, int id) : FormView(form), id(id) {}
        const int id;
        const tk::CommandButton* fingerButton = nullptr;  // the button the finger down pressed
        float fingerDx = 0, fingerDy = 0;  // from where the finger landed to the button, in twips
    };

    void deliver(const std::function<void()>& call) { delivery_.deliver(call); }
    void endWith(const std::string& error);
    void settle();
    void sync(Window& w);
    void paint(Window& w, const host::PixelBox& box);
    Window* find(int id);

    tk::Application& app_;
    Page& page_;
    std::string programName_;
    host::ClockDriver clock_;
    host::Delivery delivery_;
    host::FormViews<Window> windows_;
    int nextId_ = 1;
    bool frameRequested_ = false;
    long long ticksRun_ = 0;
    bool ended_ = false;
};

}  // namespace web
