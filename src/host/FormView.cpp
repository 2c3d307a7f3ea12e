#include "host/FormView.h"

#include "toolkit/Keys.h"

namespace host {

FormView::Step FormView::follow() {
    if (!form_.isVisible()) {
        pressed_ = nullptr;
        forgetChanges();
        const bool wasShown = shown_;
        shown_ = false;
        return {wasShown ? Step::Hide : Step::Keep, size_};
    }
    const PixelSize size = clientPixels(form_);
    if (!shown_) {
        const bool centre =
            !shownBefore_ && form_.frame().startPosition == tk::StartPosition::CenterScreen;
        shown_ = shownBefore_ = true;
        size_ = size;
        forgetChanges();
        return {Step::Show, size, centre};
    }
    if (size == size_) return {Step::Keep, size};
    size_ = size;
    return {Step::Resize, size};
}

void FormView::invalidate(const tk::RectF& box) {
    if (!shown_) return;
    const PixelSize size = paintedSize();
    const PixelBox whole{0, 0, size.width, size.height};
    // Boxes gathered with no paint between them (a browser tab shown no frames, a burst of keys
    // that each recolour the wall): past a few hundred, the window is painted whole once instead.
    if (++changes_ > 512) {
        if (changes_ == 513) {
            changed_.clear();
            changed_.add(whole);
        }
        return;
    }
    changed_.add(dirtyPixels(box, size) & whole);
}

void FormView::invalidateAll() {
    const PixelSize size = paintedSize();
    changed_.clear();
    changed_.add({0, 0, size.width, size.height});
}

std::vector<PixelBox> FormView::takeChanges() {
    changes_ = 0;
    return changed_.take();
}

void FormView::forgetChanges() {
    changes_ = 0;
    changed_.clear();
}

void FormView::pointer(InputEvent::Kind kind, int button, int buttons, float x, float y) {
    if (kind == InputEvent::Kind::Press && button == tk::leftButton && buttons == tk::leftButton) {
        const tk::Control* target = form_.pointerTarget(x, y);
        if (target && target->kind() == tk::ControlKind::CommandButton)
            setPressed(static_cast<const tk::CommandButton*>(target));
    } else if (buttons == 0) {
        setPressed(nullptr);
    }
}

void FormView::setPressed(const tk::CommandButton* button) {
    if (button == pressed_) return;
    for (const tk::CommandButton* b : {pressed_, button})
        if (b) invalidate(b->bounds());
    pressed_ = button;
}

}  // namespace host
