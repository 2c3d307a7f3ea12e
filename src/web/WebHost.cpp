#include "WebHost.h"

#include <algorithm>
#include <cmath>

#include "toolkit/Form.h"
#include "toolkit/Keys.h"

namespace web {

WebHost::WebHost(tk::Application& app, Page& page, std::string programName)
    : app_(app),
      page_(page),
      programName_(std::move(programName)),
      clock_(app.timers(), {.now = [this] { return std::llround(page_.now() * 1e6); },
                            .arm = [this](std::int64_t ms) { page_.armWake(double(ms)); }}),
      // The browser hands its events over one at a time, in order: nothing waits to go first.
      delivery_({.input = {},
                 .catchUp =
                     [this] {
                         if (clock_.catchUp()) ++ticksRun_;
                     },
                 .settle = [this] { settle(); },
                 .failed = [this](const std::string& what) { endWith(what); }}),
      windows_(
          app,
          {.open = [this](tk::Form& form) { return std::make_unique<Window>(form, nextId_++); },
           // The page follows when the running call has ended (settle).
           .changed = {},
           .ended = [this] { endWith(""); }}) {}

void WebHost::start(tk::Form& startForm) {
    deliver([&] { app_.start(startForm); });
    if (ended_) return;
    // Load and the first showing ran before the clock: the ball starts from its laid-out place.
    clock_.begin();
}

void WebHost::wake() {
    clock_.woken();
    deliver([] {});  // the clock catches up before every call
}

// Windows shown, hidden and sized at once, so input goes only where the page shows a window; the
// paint waits for the browser's frame, so that a flood of input paints once a frame, not per event.
void WebHost::settle() {
    if (ended_) return;
    bool toPaint = false;
    windows_.forEach([&](Window& w) {
        sync(w);
        toPaint = toPaint || w.hasChanges();
    });
    if (toPaint && !frameRequested_) {
        frameRequested_ = true;
        page_.requestFrame();
    }
    clock_.reschedule();
}

void WebHost::paintFrame() {
    frameRequested_ = false;
    if (ended_) return;
    windows_.forEach([&](Window& w) {
        for (const host::PixelBox& box : w.takeChanges()) paint(w, box);
    });
}

void WebHost::sync(Window& w) {
    const tk::Form& form = w.form();
    const host::FormView::Step step = w.follow();
    switch (step.what) {
        case host::FormView::Step::Keep:
            return;
        case host::FormView::Step::Hide:
            return page_.hideWindow(w.id);
        case host::FormView::Step::Show:
            page_.showWindow(w.id,
                             {form.caption(), step.size, form.frame().maximizeButton, step.centre});
            break;
        case host::FormView::Step::Resize:
            page_.sizeWindow(w.id, step.size);
            break;
    }
    w.invalidateAll();  // a canvas shown or sized has lost its pixels
}

void WebHost::paint(Window& w, const host::PixelBox& box) {
    if (box.isEmpty()) return;
    page_.beginBox(w.id, box, host::toRgb(tk::colour::windowBackground));
    host::paintControls(page_, w.form(), box, w.paintedSize(), w.pressed());
    page_.endBox(w.id);
}

// --- what the page reports

bool WebHost::key(int windowId, int code, int shift) {
    Window* w = find(windowId);
    if (!w || code == 0 || ended_) return false;
    deliver([form = &w->form(), code, shift] { form->keyDown(code, shift); });
    return true;
}

namespace {

// The button a finger at `x`, `y` presses: the one under it, else the nearest whose box, grown to a
// finger's size about its centre, holds the point.
const tk::CommandButton* buttonForFinger(const tk::Form& form, float x, float y, float reach) {
    if (const tk::Control* target = form.pointerTarget(x, y))
        return target->kind() == tk::ControlKind::CommandButton
                   ? static_cast<const tk::CommandButton*>(target)
                   : nullptr;
    const tk::CommandButton* nearest = nullptr;
    float best = 0;
    for (const tk::Control* c : form.childWindowsBackToFront()) {
        if (c->kind() != tk::ControlKind::CommandButton || !c->isVisible()) continue;
        const tk::RectF& b = c->bounds();
        const float cx = b.left + b.width / 2, cy = b.top + b.height / 2;
        const float halfWidth = std::max(b.width, reach) / 2,
                    halfHeight = std::max(b.height, reach) / 2;
        const float dx = std::abs(x - cx), dy = std::abs(y - cy);
        if (dx > halfWidth || dy > halfHeight) continue;
        const float d = dx * dx + dy * dy;
        if (!nearest || d < best) nearest = static_cast<const tk::CommandButton*>(c), best = d;
    }
    return nearest;
}

}  // namespace

void WebHost::pointer(int windowId, PointerPhase phase, int button, int buttons, int shift,
                      double x, double y, bool finger, double fingerSize) {
    Window* w = find(windowId);
    if (!w) return;
    using Kind = host::InputEvent::Kind;
    constexpr Kind kinds[] = {Kind::Press, Kind::Move, Kind::Release};  // by PointerPhase
    constexpr float k = tk::twipsPerPixel;
    host::InputEvent e{&w->form(), kinds[int(phase)], button, buttons, shift};
    e.x = float(x * k), e.y = float(y * k);
    if (finger) {
        if (phase == PointerPhase::Down) {
            w->fingerButton = buttonForFinger(*e.form, e.x, e.y, float(fingerSize * k));
            w->fingerDx = w->fingerDy = 0;
            if (w->fingerButton) {
                // Landed beside it: the gesture is moved onto the button's nearest point, one
                // twip inside, so that the toolkit presses what is under it.
                const tk::RectF& b = w->fingerButton->bounds();
                w->fingerDx =
                    std::clamp(e.x, b.left + 1, std::max(b.left + 1, b.right() - 1)) - e.x;
                w->fingerDy = std::clamp(e.y, b.top + 1, std::max(b.top + 1, b.bottom() - 1)) - e.y;
            }
        }
        if (!w->fingerButton) {
            // No button, no Shift: a finger can hold neither, and a held button would change
            // the pace.
            e = {e.form, Kind::Move, 0, 0, 0, e.x, e.y};
            deliver([e] { host::deliver(e); });
            return;
        }
        e.x += w->fingerDx;
        e.y += w->fingerDy;
        e.code = tk::leftButton;
        e.buttons = phase == PointerPhase::Up ? 0 : tk::leftButton;
        e.shift = 0;
        if (phase == PointerPhase::Up) w->fingerButton = nullptr;
    }
    w->pointer(e.kind, e.code, e.buttons, e.x, e.y);
    deliver([e] { host::deliver(e); });
}

void WebHost::closeRequested(int windowId) {
    if (Window* w = find(windowId)) deliver([form = &w->form()] { form->closeRequested(); });
}

void WebHost::frameChanged(int windowId, tk::WindowState state, host::PixelSize client) {
    Window* w = find(windowId);
    if (!w) return;
    // The page sizes the canvas only as the model says: what the game makes of the new frame wins.
    deliver([form = &w->form(), state, client] {
        form->frameChanged(state, float(client.width) * tk::twipsPerPixel,
                           float(client.height) * tk::twipsPerPixel);
    });
}

void WebHost::repaintAll() {
    if (ended_) return;
    windows_.forEach([&](Window& w) {
        if (!w.isShown()) return;
        w.forgetChanges();
        paint(w, {0, 0, w.paintedSize().width, w.paintedSize().height});
    });
}

// Only a window the page shows takes input.
WebHost::Window* WebHost::find(int id) {
    Window* found = nullptr;
    windows_.forEach([&](Window& w) {
        if (w.id == id && w.isShown() && !ended_) found = &w;
    });
    return found;
}

// A handler that throws is a bug in the game: the program ends there, and the page says why.
void WebHost::endWith(const std::string& error) {
    if (ended_) return;
    ended_ = true;
    app_.timers().stop();
    clock_.reschedule();
    windows_.forEach([&](Window& w) {
        if (w.isShown()) page_.hideWindow(w.id);
    });
    page_.ended(programName_, error);
}

}  // namespace web
