#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "CommandButton.h"
#include "ControlArray.h"
#include "Label.h"
#include "PictureBox.h"
#include "Shape.h"
#include "Timer.h"

namespace tk {

class Application;

enum class WindowState { Normal, Minimized, Maximized };
enum class StartPosition { CenterScreen, WindowsDefault };

struct Frame {
    bool maximizeButton = true;
    StartPosition startPosition = StartPosition::WindowsDefault;
};

// A top-level window and everything on it. Width and Height are the outer size: the client area
// plus a fixed frame of 120 twips across and 405 down, whatever the real desktop draws, so a game
// that measures its field by the outer size measures the same on every desktop.
class Form {
public:
    static constexpr float frameWidth = 120;
    static constexpr float frameHeight = 405;

    Form(Application& app, std::string name, std::string caption, float clientWidth,
         float clientHeight, Frame frame = {});
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form();

    Application& application() const { return app_; }
    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    const Frame& frame() const { return frame_; }

    // --- size and state
    float width() const { return clientWidth_ + frameWidth; }
    float height() const { return clientHeight_ + frameHeight; }
    float clientWidth() const { return clientWidth_; }
    float clientHeight() const { return clientHeight_; }
    // A set that changes the size raises Resize at once, inside the running handler; a set that
    // changes nothing raises nothing. Sizing a minimised window is refused.
    void setWidth(float outer);
    void setHeight(float outer);
    WindowState windowState() const { return state_; }

    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }

    // --- lifecycle: the first Show loads the form (raising Load) before it is shown; Hide keeps
    // it loaded, its timers ticking.
    void show();
    void hide();
    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return visible_; }

    // --- controls; each new label or shape goes behind those already added, each new child
    // window behind the child windows already added, so a layout lists them front to back.
    Shape& addShape(std::string name, RectF box, ShapeKind kind, int index = -1);
    Label& addLabel(std::string name, RectF box, std::string caption, Font font, int index = -1);
    PictureBox& addPictureBox(std::string name, RectF box, Colour back, int index = -1);
    CommandButton& addCommandButton(std::string name, RectF box, std::string caption, Font font);
    Timer& addTimer(std::string name, bool enabled, int interval);

    // Labels and shapes, back to front, then child windows, back to front: the painting order.
    const std::vector<Control*>& drawnBackToFront() const { return drawn_; }
    const std::vector<Control*>& childWindowsBackToFront() const { return children_; }
    CommandButton* focusedButton() const { return focus_; }

    // The control called `name` (with `index` in a control array), of kind T; throws if there is
    // none.
    template <class T>
    T& control(std::string_view name, int index = -1) const {
        for (const auto& c : controls_)
            if (c->name() == name && c->index() == index)
                if (auto* t = dynamic_cast<T*>(c.get())) return *t;
        throw std::out_of_range(name_ + " has no control " + std::string(name));
    }
    Timer& timer(std::string_view name) const;

    // --- the game's handlers
    std::function<void()> onLoad;
    std::function<void()> onResize;
    std::function<void(int keyCode, int shift)> onKeyDown;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;

    // --- what the host reports from the real window
    void keyDown(int keyCode, int shift);
    void pointerMove(int buttons, int shift, float x, float y);
    void pointerPress(int button, int buttons, int shift, float x, float y);
    void pointerRelease(int button, int buttons, int shift, float x, float y);
    // The frame was dragged, or the window minimised, restored or maximised. While minimised the
    // form keeps the size it had, so whatever reads it reads the last restored size.
    void frameChanged(WindowState state, float clientWidth, float clientHeight);
    // The frame's close button: the window hides, and with no other window showing the program
    // ends, so it is never left running without a window.
    void closeRequested();

    // Which control takes the pointer at x, y: the topmost visible child window, else the topmost
    // visible label; nullptr for the bare form (shapes and hidden controls never block).
    Control* pointerTarget(float x, float y) const;
    // True while a press that began on the form itself holds the pointer.
    bool formHasCapture() const { return capture_ == Capture::Form; }

    void invalidate(const RectF& box) const;

private:
    enum class Capture { None, Form, Control };
    bool accepting() const;
    void raiseResize();
    void setClientSize(float w, float h);
    template <class T, class... Args>
    T& own(Args&&... args);

    Application& app_;
    std::string name_;
    std::string caption_;
    Frame frame_;
    float clientWidth_;
    float clientHeight_;
    WindowState state_ = WindowState::Normal;
    bool keyPreview_ = false;
    bool loaded_ = false;
    bool visible_ = false;
    int resizeDepth_ = 0;

    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<Control*> drawn_;
    std::vector<Control*> children_;
    CommandButton* focus_ = nullptr;
    Capture capture_ = Capture::None;
    Control* captureControl_ = nullptr;
};

}  // namespace tk
