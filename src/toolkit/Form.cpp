/*
 * Reports from the host (keys, pointer, frame changes) become calls to the game's handlers, as
 * long as the program has not ended. Sizes set by the program and sizes reported by the host meet
 * in raiseResize(), which also runs at the first showing, after onLoad. Controls are owned by
 * controls_, while drawn_ and children_ hold plain pointers in painting order, which
 * pointerTarget() searches from the top. A handler may hide the form or end the program, so code
 * that goes on after one checks the state again.
 */
#include "Form.h"

#include <stdexcept>

#include "Application.h"
#include "Keys.h"

namespace tk {

namespace {
// A Resize handler that sets the size it is given stops after one nested run; a handler that
// keeps changing it is a bug, and the toolkit says so instead of exhausting the stack.
constexpr int maxResizeNesting = 16;
}  // namespace

Form::Form(Application& app, std::string name, std::string caption, float clientWidth,
           float clientHeight, Frame frame)
    : app_(app),
      name_(std::move(name)),
      caption_(std::move(caption)),
      frame_(frame),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight) {
    // The application keeps a plain pointer to the form until the destructor removes it, so the
    // application must outlive the form.
    app_.add(this);
}

Form::~Form() {
    app_.remove(this);
}

// --- size and state

void Form::setWidth(float outer) {
    if (state_ == WindowState::Minimized)
        throw std::logic_error(name_ + ": a minimised window cannot be sized");
    if (outer == width()) return;
    setClientSize(outer - frameWidth, clientHeight_);
}

void Form::setHeight(float outer) {
    if (state_ == WindowState::Minimized)
        throw std::logic_error(name_ + ": a minimised window cannot be sized");
    if (outer == height()) return;
    setClientSize(clientWidth_, outer - frameHeight);
}

void Form::setClientSize(float w, float h) {
    clientWidth_ = w;
    clientHeight_ = h;
    // The host hears of a size before the handler runs, so when the handler sets another one the
    // host is told of both in the order they were made.
    if (visible_ && app_.observer()) app_.observer()->formResized(*this);
    raiseResize();
}

void Form::raiseResize() {
    if (!loaded_ || !onResize || app_.hasEnded()) return;
    // Sixteen runs may be active at once; the seventeenth throws.
    if (resizeDepth_ >= maxResizeNesting)
        throw std::logic_error(name_ + ": Resize keeps changing the size");
    // Counts down in its destructor, so the depth is right again even when the handler throws.
    struct Depth {
        int& d;
        explicit Depth(int& d) : d(++d) {}
        ~Depth() { --d; }
    } depth(resizeDepth_);
    onResize();
}

// The observer is not told, as the size came from the host. State and size are both stored before
// the single Resize, so the handler sees them together; restoring a window to its old size still
// raises Resize because the state differs.
void Form::frameChanged(WindowState state, float clientWidth, float clientHeight) {
    if (app_.hasEnded()) return;
    bool changed = state != state_;
    state_ = state;
    if (state != WindowState::Minimized &&
        (clientWidth != clientWidth_ || clientHeight != clientHeight_)) {
        clientWidth_ = clientWidth;
        clientHeight_ = clientHeight;
        changed = true;
    }
    if (changed) raiseResize();
}

// --- lifecycle

void Form::show() {
    if (app_.hasEnded()) return;
    const bool first = !loaded_;
    if (first) {
        // Set before onLoad runs, so a show() made inside that handler does not load the form
        // again, and a size changed there already raises Resize.
        loaded_ = true;
        if (onLoad) onLoad();
        if (app_.hasEnded()) return;
    }
    if (visible_) return;
    visible_ = true;
    if (app_.observer()) app_.observer()->formShown(*this);
    if (first) raiseResize();  // Resize comes with the first showing only
}

void Form::hide() {
    if (!visible_) return;
    visible_ = false;
    // pointerRelease() ignores a hidden form, so a capture left standing here could still be held
    // when the form is shown again.
    capture_ = Capture::None;
    captureControl_ = nullptr;
    if (app_.observer()) app_.observer()->formHidden(*this);
}

void Form::closeRequested() {
    if (app_.hasEnded()) return;
    hide();
    // This form is already hidden, so only another visible one can keep the program running.
    for (const Form* f : app_.forms())
        if (f->isVisible()) return;
    app_.end();  // never left running without a window to show
}

// --- controls

template <class T, class... Args>
T& Form::own(Args&&... args) {
    // Each control has its own allocation, so the reference returned stays valid as controls_
    // grows. Inserting at the front puts later controls further back: adding A, B and C leaves C,
    // B, A, and painting in that order puts A on top.
    auto control = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& ref = *control;
    controls_.push_back(std::move(control));
    if (ref.isChildWindow())
        children_.insert(children_.begin(), &ref);
    else
        drawn_.insert(drawn_.begin(), &ref);
    invalidate(ref.bounds());
    return ref;
}

Shape& Form::addShape(std::string name, RectF box, ShapeKind kind, int index) {
    return own<Shape>(std::move(name), index, box, kind);
}

Label& Form::addLabel(std::string name, RectF box, std::string caption, Font font, int index) {
    return own<Label>(std::move(name), index, box, std::move(caption), std::move(font));
}

PictureBox& Form::addPictureBox(std::string name, RectF box, Colour back, int index) {
    return own<PictureBox>(std::move(name), index, box, back);
}

CommandButton& Form::addCommandButton(std::string name, RectF box, std::string caption, Font font) {
    CommandButton& button =
        own<CommandButton>(std::move(name), -1, box, std::move(caption), std::move(font));
    // The first button added gets the focus, and nothing in this class moves it afterwards.
    if (!focus_) focus_ = &button;
    return button;
}

Timer& Form::addTimer(std::string name, bool enabled, int interval) {
    timers_.push_back(std::make_unique<Timer>(app_.timers(), std::move(name), enabled, interval));
    return *timers_.back();
}

Timer& Form::timer(std::string_view name) const {
    // With duplicate names the timer added first is the one found.
    for (const auto& t : timers_)
        if (t->name() == name) return *t;
    throw std::out_of_range(name_ + " has no timer " + std::string(name));
}

// --- input

bool Form::accepting() const {
    return visible_ && !app_.hasEnded();
}

void Form::keyDown(int keyCode, int shift) {
    if (!accepting()) return;
    // With KeyPreview the form sees every key first; without it only when nothing has the focus.
    if (onKeyDown && (keyPreview_ || !focus_)) onKeyDown(keyCode, shift);
    // onKeyDown may have hidden the form or the button, or ended the program, so all of that is
    // checked before the same key can click the button.
    if (!accepting() || !focus_ || !focus_->isVisible()) return;
    if ((keyCode == key::enter || keyCode == key::space) && focus_->onClick) focus_->onClick();
}

Control* Form::pointerTarget(float x, float y) const {
    // The lists run back to front, so they are searched in reverse to meet the topmost control
    // first; child windows come first because they lie above everything in drawn_.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if ((*it)->isVisible() && (*it)->bounds().contains(x, y)) return *it;
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it)
        if ((*it)->takesPointer() && (*it)->isVisible() && (*it)->bounds().contains(x, y))
            return *it;
    return nullptr;
}

void Form::pointerMove(int buttons, int shift, float x, float y) {
    if (!accepting()) return;
    // A capture lasts while a button is held. A move with none held means the release went
    // astray (the window was unmapped mid-drag, a grab was broken): the capture ends here, with
    // no click, and this move goes where the pointer is.
    if (buttons == 0 && capture_ != Capture::None) {
        capture_ = Capture::None;
        captureControl_ = nullptr;
    }
    // A press that began on the form keeps sending it moves even over a control, while one that
    // began on a control keeps moves from the form even over bare ground.
    const bool toForm =
        capture_ == Capture::Form || (capture_ == Capture::None && pointerTarget(x, y) == nullptr);
    if (toForm && onMouseMove) onMouseMove(buttons, shift, x, y);
}

void Form::pointerPress(int button, int buttons, int shift, float x, float y) {
    (void)button, (void)buttons, (void)shift;
    // A second button pressed during a capture leaves the capture with whatever the first press
    // hit.
    if (!accepting() || capture_ != Capture::None) return;
    captureControl_ = pointerTarget(x, y);
    capture_ = captureControl_ ? Capture::Control : Capture::Form;
}

void Form::pointerRelease(int button, int buttons, int shift, float x, float y) {
    (void)shift;
    if (!accepting() || buttons != 0) return;  // the capture lasts while any button is held
    // The capture is cleared before onClick, so the handler runs with the pointer already free.
    Control* pressed = captureControl_;
    capture_ = Capture::None;
    captureControl_ = nullptr;
    // A click needs the left button to be the last one released: if left goes up while right is
    // still held, the return above is taken, and the later release of right ends the capture
    // without a click.
    if (button == leftButton && pressed && pressed->kind() == ControlKind::CommandButton &&
        pressed->isVisible() && pressed->bounds().contains(x, y)) {
        auto& b = static_cast<CommandButton&>(*pressed);
        if (b.onClick) b.onClick();
    }
}

// A hidden form reports nothing, so changes made to its controls while hidden send the host no
// boxes.
void Form::invalidate(const RectF& box) const {
    if (visible_ && app_.observer())
        app_.observer()->formInvalidated(const_cast<Form&>(*this), box);
}

}  // namespace tk
