#pragma once

#include <map>
#include <memory>
#include <string>

#include "Page.h"
#include "host/Delivery.h"
#include "host/PixelBoxes.h"
#include "toolkit/Application.h"

namespace tk {
class CommandButton;
class Form;
}  // namespace tk

namespace web {

enum class PointerPhase { Down, Move, Up };

// Shows each toolkit form of one program as a window in the page and drives its clock from the
// browser's; it knows no rule of any game. Every call into the toolkit goes through one Delivery.
class WebHost final : public tk::FormObserver {
public:
    WebHost(tk::Application& app, Page& page, std::string programName);
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;
    ~WebHost() override;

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
    struct Window {
        int id = 0;
        tk::Form* form = nullptr;
        bool shown = false;
        host::PixelSize size;
        host::ChangedBoxes changed;
        int changes = 0;  // boxes added since the last frame
        const tk::CommandButton* pressed = nullptr;
        const tk::CommandButton* fingerButton = nullptr;  // the button the finger down pressed
        float fingerDx = 0, fingerDy = 0;  // from where the finger landed to the button, in twips
    };

    void deliver(const std::function<void()>& call) { delivery_.deliver(call); }
    void catchUp();
    void endWith(const std::string& error);
    void settle();
    void reschedule();
    void sync(Window& w);
    void paint(Window& w, const host::PixelBox& box);
    void setPressed(Window& w, const tk::CommandButton* button);
    void invalidate(Window& w, const tk::RectF& box);
    Window* find(int id);
    Window* find(const tk::Form& form);
    long long currentQuantum() const;

    void formShown(tk::Form& form) override;
    void formHidden(tk::Form& form) override;
    void formResized(tk::Form& form) override;
    void formInvalidated(tk::Form& form, const tk::RectF& box) override;
    void programEnded() override;

    tk::Application& app_;
    Page& page_;
    std::string programName_;
    host::Delivery delivery_;
    std::map<const tk::Form*, std::unique_ptr<Window>> windows_;
    int nextId_ = 1;
    bool frameRequested_ = false;
    bool clockBegun_ = false;
    double clockStartMs_ = 0;
    long long ticksRun_ = 0;
    bool ended_ = false;
};

}  // namespace web
