#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "host/InputQueue.h"
#include "host/PixelBoxes.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"

namespace host {

// One form as a host shows it, in a window of its own: whether the window is shown and at what
// size, the command button drawn pushed in, and the boxes the model changed since the window was
// last painted. The host's window does what follow() says and paints what takeChanges() gives.
class FormView {
public:
    explicit FormView(tk::Form& form) : form_(form) {}
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;
    virtual ~FormView() = default;

    tk::Form& form() const { return form_; }
    bool isShown() const { return shown_; }
    const tk::CommandButton* pressed() const { return pressed_; }

    // What the window does to follow the model, once the call into the toolkit has ended.
    struct Step {
        enum What { Keep, Hide, Show, Resize } what = Keep;
        PixelSize size;       // the client size the model gives the form
        bool centre = false;  // Show: the first showing of a form that starts centred
    };
    // Hidden or shown anew, the window has no changes left to paint and no button pressed.
    Step follow();

    // The model changed what lies in `box` (twips): gathered while the window is shown.
    void invalidate(const tk::RectF& box);
    // All of it, as a window whose pixels are lost (shown or sized anew on a page).
    void invalidateAll();
    bool hasChanges() const { return !changed_.isEmpty(); }
    // What to paint now, and the boxes forgotten.
    std::vector<PixelBox> takeChanges();
    void forgetChanges();

    // The player's pointer at `x`, `y` twips of the client area (not a key). A command button
    // shows pushed in while the left button that pressed it holds; a pointer event with no button
    // held ends that too (a release that never came).
    void pointer(InputEvent::Kind kind, int button, int buttons, float x, float y);

    // The window's client area in logical pixels, which the changes are clamped to: the size the
    // model gave it when it was last shown or sized, unless the window knows better.
    virtual PixelSize paintedSize() const { return size_; }

private:
    void setPressed(const tk::CommandButton* button);

    tk::Form& form_;
    bool shown_ = false;
    bool shownBefore_ = false;
    PixelSize size_;
    const tk::CommandButton* pressed_ = nullptr;
    ChangedBoxes changed_;
    int changes_ = 0;  // boxes added since the last paint
};

// The views of one program's forms, kept as the toolkit reports them: a form's view is made the
// first time it is shown and gathers what the model changes in it. Observes `app` while it lives.
template <class View>
class FormViews final : public tk::FormObserver {
public:
    struct Hooks {
        std::function<std::unique_ptr<View>(tk::Form&)> open;  // for a form shown the first time
        std::function<void()> changed;  // a form was shown, hidden or resized
        std::function<void()> ended;    // the program has ended
    };

    FormViews(tk::Application& app, Hooks hooks) : app_(app), hooks_(std::move(hooks)) {
        app_.setObserver(this);
    }
    FormViews(const FormViews&) = delete;
    FormViews& operator=(const FormViews&) = delete;
    ~FormViews() override { app_.setObserver(nullptr); }

    View* find(const tk::Form& form) const {
        const auto it = views_.find(&form);
        return it == views_.end() ? nullptr : it->second.get();
    }

    // Each view, always in the same order.
    template <class F>
    void forEach(F f) const {
        for (const auto& [form, view] : views_) f(*view);
    }

private:
    void formShown(tk::Form& form) override {
        if (!find(form)) views_.emplace(&form, hooks_.open(form));
        changed();
    }
    void formHidden(tk::Form&) override { changed(); }
    void formResized(tk::Form&) override { changed(); }
    void formInvalidated(tk::Form& form, const tk::RectF& box) override {
        if (View* view = find(form)) view->invalidate(box);
    }
    void programEnded() override {
        if (hooks_.ended) hooks_.ended();
    }
    void changed() {
        if (hooks_.changed) hooks_.changed();
    }

    tk::Application& app_;
    Hooks hooks_;
    std::map<const tk::Form*, std::unique_ptr<View>> views_;
};

}  // namespace host
