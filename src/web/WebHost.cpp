#include "WebHost.h"

#include <algorithm>
#include <cmath>

#include "host/Clock.h"
#include "toolkit/Form.h"
#include "toolkit/Keys.h"

namespace web {

namespace {

// The desktop draws the toolkit's fonts, none of which it has, in DejaVu Sans SemiCondensed at the
// same size: points at 96 dots to the inch.
double pixelSize(const tk::Font& font) {
    return font.pointSize * 96.0 / 72.0;
}

host::PixelBox snapped(const tk::RectF& b) {
    constexpr double k = tk::twipsPerPixel;
    const auto r = [](double v) { return int(std::lround(v)); };
    return {r(b.left / k), r(b.top / k), r(b.right() / k), r(b.bottom() / k)};
}

}  // namespace

WebHost::WebHost(tk::Application& app, Page& page, std::string programName)
    : app_(app),
      page_(page),
      programName_(std::move(programName)),
      // The browser hands its events over one at a time, in order: nothing waits to go first.
      delivery_({.input = {},
                 .catchUp = [this] { catchUp(); },
                 .settle = [this] { settle(); },
                 .failed = [this](const std::string& what) { endWith(what); }}) {
    app_.setObserver(this);
}

WebHost::~WebHost() {
    app_.setObserver(nullptr);
}

void WebHost::start(tk::Form& startForm) {
    deliver([&] { app_.start(startForm); });
    if (ended_) return;
    // Load and the first showing ran before the clock: the ball starts from its laid-out place.
    clockBegun_ = true;
    clockStartMs_ = page_.now();
    reschedule();
}

long long WebHost::currentQuantum() const {
    const double elapsedMs = page_.now() - clockStartMs_;
    return host::quantumAt(std::llround(std::max(elapsedMs, 0.0) * 1e6));
}

void WebHost::catchUp() {
    if (!clockBegun_) return;
    const long long now = currentQuantum();
    const std::optional<std::int64_t> due = app_.timers().nextDue();
    if (due && *due <= now) ++ticksRun_;
    app_.timers().advanceTo(now);
}

void WebHost::reschedule() {
    if (!clockBegun_ || ended_) return;
    const std::optional<std::int64_t> due = app_.timers().nextDue();
    if (!due) return page_.armWake(-1);
    const double elapsedMs = std::max(page_.now() - clockStartMs_, 0.0);
    page_.armWake(double(host::msUntilQuantum(*due, std::llround(elapsedMs * 1e6))));
}

void WebHost::wake() {
    deliver([] {});  // the clock catches up before every call
}

// Windows shown, hidden and sized at once, so input goes only where the page shows a window; the
// paint waits for the browser's frame, so that a flood of input paints once a frame, not per event.
void WebHost::settle() {
    if (ended_) return;
    bool toPaint = false;
    for (auto& [form, w] : windows_) {
        sync(*w);
        toPaint = toPaint || !w->changed.isEmpty();
    }
    if (toPaint && !frameRequested_) {
        frameRequested_ = true;
        page_.requestFrame();
    }
    reschedule();
}

void WebHost::paintFrame() {
    frameRequested_ = false;
    if (ended_) return;
    for (auto& [form, w] : windows_) {
        w->changes = 0;
        if (w->shown)
            for (const host::PixelBox& box : w->changed.take()) paint(*w, box);
        else
            w->changed.clear();
    }
}

void WebHost::sync(Window& w) {
    const tk::Form& form = *w.form;
    if (!form.isVisible()) {
        w.changed.clear();
        w.pressed = nullptr;
        if (w.shown) page_.hideWindow(w.id);
        w.shown = false;
        return;
    }
    const host::PixelSize size = host::clientPixels(form);
    const host::PixelBox whole{0, 0, size.width, size.height};
    if (!w.shown) {
        w.shown = true;
        w.size = size;
        page_.showWindow(w.id, {form.caption(), size, form.frame().maximizeButton,
                                form.frame().startPosition == tk::StartPosition::CenterScreen});
        w.changed.clear();
        w.changed.add(whole);
        return;
    }
    if (size != w.size) {
        w.size = size;
        page_.sizeWindow(w.id, size);
        w.changed.clear();
        w.changed.add(whole);  // a sized canvas has lost its pixels
    }
}

// Back to front: the form's background, its labels and shapes, then its child windows.
void WebHost::paint(Window& w, const host::PixelBox& dirty) {
    if (dirty.isEmpty()) return;
    const tk::Form& form = *w.form;
    page_.beginBox(w.id, dirty, host::toRgb(tk::colour::windowBackground));
    // A tick paints a box or two among some 170 controls: most are passed over on four
    // comparisons in twips, with a margin that keeps every control whose pixels meet the box.
    constexpr float k = tk::twipsPerPixel;
    const float x0 = float(dirty.left - 2) * k, x1 = float(dirty.right + 2) * k;
    const float y0 = float(dirty.top - 2) * k, y1 = float(dirty.bottom + 2) * k;
    const auto mayMeet = [&](const tk::RectF& b) {
        const float r = b.left + b.width, bottom = b.top + b.height;
        return std::max(b.left, r) >= x0 && std::min(b.left, r) <= x1 &&
               std::max(b.top, bottom) >= y0 && std::min(b.top, bottom) <= y1;
    };
    const auto paintAll = [&](const std::vector<tk::Control*>& controls) {
        for (const tk::Control* c : controls) {
            if (!c->isVisible() || !mayMeet(c->bounds()) ||
                !host::dirtyPixels(c->bounds(), w.size).intersects(dirty))
                continue;
            switch (c->kind()) {
                case tk::ControlKind::Shape: {
                    const auto& s = static_cast<const tk::Shape&>(*c);
                    const host::ShapeGeometry g = host::shapeGeometry(s);
                    if (s.width() > 0 && s.height() > 0)
                        page_.shape(w.id, g, host::toRgb(s.fillColor()),
                                    host::toRgb(s.borderColor()));
                    break;
                }
                case tk::ControlKind::Label: {
                    const auto& l = static_cast<const tk::Label&>(*c);
                    const tk::RectF& b = l.bounds();
                    page_.text(w.id, b.left / k, b.top / k, b.width / k, b.height / k, l.caption(),
                               pixelSize(l.font()), host::toRgb(l.foreColor()),
                               host::toRgb(l.backColor()));
                    break;
                }
                case tk::ControlKind::PictureBox: {
                    const host::PixelBox box = snapped(c->bounds());
                    if (box.isEmpty()) break;
                    page_.fillRect(w.id, box, host::desktopColour(host::Role::Shadow));
                    page_.fillRect(w.id, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                                   host::toRgb(c->backColor()));
                    break;
                }
                case tk::ControlKind::CommandButton: {
                    const auto& b = static_cast<const tk::CommandButton&>(*c);
                    page_.button(w.id, snapped(b.bounds()), b.caption(), pixelSize(b.font()),
                                 &b == w.pressed, form.focusedButton() == &b);
                    break;
                }
            }
        }
    };
    paintAll(form.drawnBackToFront());
    paintAll(form.childWindowsBackToFront());
    page_.endBox(w.id);
}

void WebHost::invalidate(Window& w, const tk::RectF& box) {
    const host::PixelBox whole{0, 0, w.size.width, w.size.height};
    // A tab the browser shows no frames in gathers boxes until it is shown again: past a few
    // hundred, the window is painted whole once instead.
    if (++w.changes > 512) {
        if (w.changes == 513) {
            w.changed.clear();
            w.changed.add(whole);
        }
        return;
    }
    w.changed.add(host::dirtyPixels(box, w.size) & whole);
}

void WebHost::setPressed(Window& w, const tk::CommandButton* button) {
    if (button == w.pressed) return;
    for (const tk::CommandButton* b : {w.pressed, button})
        if (b) invalidate(w, b->bounds());
    w.pressed = button;
}

// --- what the page reports

bool WebHost::key(int windowId, int code, int shift) {
    Window* w = find(windowId);
    if (!w || code == 0 || ended_) return false;
    deliver([form = w->form, code, shift] { form->keyDown(code, shift); });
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
    tk::Form* form = w->form;
    float tx = float(x * tk::twipsPerPixel), ty = float(y * tk::twipsPerPixel);
    if (finger) {
        if (phase == PointerPhase::Down) {
            w->fingerButton = buttonForFinger(*form, tx, ty, float(fingerSize * tk::twipsPerPixel));
            w->fingerDx = w->fingerDy = 0;
            if (w->fingerButton) {
                // Landed beside it: the gesture is moved onto the button's nearest point, one
                // twip inside, so that the toolkit presses what is under it.
                const tk::RectF& b = w->fingerButton->bounds();
                w->fingerDx = std::clamp(tx, b.left + 1, std::max(b.left + 1, b.right() - 1)) - tx;
                w->fingerDy = std::clamp(ty, b.top + 1, std::max(b.top + 1, b.bottom() - 1)) - ty;
            }
        }
        if (!w->fingerButton) {
            // No button, no Shift: a finger can hold neither, and a held button would change
            // the pace.
            deliver([=] { form->pointerMove(0, 0, tx, ty); });
            return;
        }
        tx += w->fingerDx;
        ty += w->fingerDy;
        button = tk::leftButton;
        buttons = phase == PointerPhase::Up ? 0 : tk::leftButton;
        shift = 0;
    }
    switch (phase) {
        case PointerPhase::Down:
            if (button == tk::leftButton && buttons == tk::leftButton) {
                const tk::Control* target = form->pointerTarget(tx, ty);
                if (target && target->kind() == tk::ControlKind::CommandButton)
                    setPressed(*w, static_cast<const tk::CommandButton*>(target));
            }
            deliver([=] { form->pointerPress(button, buttons, shift, tx, ty); });
            break;
        case PointerPhase::Move:
            if (buttons == 0) setPressed(*w, nullptr);
            deliver([=] { form->pointerMove(buttons, shift, tx, ty); });
            break;
        case PointerPhase::Up:
            if (buttons == 0) setPressed(*w, nullptr);
            deliver([=] { form->pointerRelease(button, buttons, shift, tx, ty); });
            if (finger) w->fingerButton = nullptr;
            break;
    }
}

void WebHost::closeRequested(int windowId) {
    if (Window* w = find(windowId)) deliver([form = w->form] { form->closeRequested(); });
}

void WebHost::frameChanged(int windowId, tk::WindowState state, host::PixelSize client) {
    Window* w = find(windowId);
    if (!w) return;
    // The page sizes the canvas only as the model says: what the game makes of the new frame wins.
    deliver([form = w->form, state, client] {
        form->frameChanged(state, float(client.width) * tk::twipsPerPixel,
                           float(client.height) * tk::twipsPerPixel);
    });
}

void WebHost::repaintAll() {
    for (auto& [form, w] : windows_)
        if (w->shown) {
            w->changed.clear();
            paint(*w, {0, 0, w->size.width, w->size.height});
        }
}

WebHost::Window* WebHost::find(int id) {
    for (auto& [form, w] : windows_)
        if (w->id == id) return w->shown ? w.get() : nullptr;
    return nullptr;
}

WebHost::Window* WebHost::find(const tk::Form& form) {
    const auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second.get();
}

// --- what the toolkit reports: the page follows when the running call has ended (settle)

void WebHost::formShown(tk::Form& form) {
    if (find(form)) return;
    auto w = std::make_unique<Window>();
    w->id = nextId_++;
    w->form = &form;
    windows_.emplace(&form, std::move(w));
}

void WebHost::formHidden(tk::Form&) {}
void WebHost::formResized(tk::Form&) {}

void WebHost::formInvalidated(tk::Form& form, const tk::RectF& box) {
    if (Window* w = find(form); w && w->shown) invalidate(*w, box);
}

void WebHost::programEnded() {
    endWith("");
}

// A handler that throws is a bug in the game: the program ends there, and the page says why.
void WebHost::endWith(const std::string& error) {
    if (ended_) return;
    ended_ = true;
    app_.timers().stop();
    page_.armWake(-1);
    for (auto& [form, w] : windows_) {
        if (w->shown) page_.hideWindow(w->id);
        w->shown = false;
    }
    page_.ended(programName_, error);
}

}  // namespace web
