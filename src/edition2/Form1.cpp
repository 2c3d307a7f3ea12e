/*
 * Sets up the play window and holds it at one size. The constructor builds the controls, looks
 * them up by name, gathers them in field for the rules of the core, and hooks the window's events
 * to member functions. Load then gives the ball its step, while the key and pointer handlers act
 * on the same controls, partly through field.
 */
#include "Form1.h"

#include "core/PlayerInput.h"

namespace edition2 {

namespace {
constexpr float pinnedWidth = 10005;
constexpr float pinnedHeight = 8625;
}  // namespace

// Members initialise in declaration order, so buildForm1 runs in Alien's initialiser, ahead of the
// lookups by name. Program constructs form2 after this object, so the constructor may bind that
// reference but not use the window behind it.
Form1::Form1(tk::Application& app, Form2& form2)
    : form(app, "Form1", "Zorvik's Crazy Tegulon", core::edition2Parameters.clientWidth,
           core::edition2Parameters.clientHeight,
           {.maximizeButton = false, .startPosition = tk::StartPosition::CenterScreen}),
      Alien(buildForm1(form)),
      Label3(form.control<tk::Label>("Label3")),
      Kill(form.control<tk::Label>("Kill")),
      Label2(form.control<tk::Label>("Label2")),
      wave(form.control<tk::Label>("wave")),
      TheDead(form.control<tk::Label>("TheDead")),
      Label1(form.control<tk::Label>("Label1")),
      Lives(form.control<tk::Label>("Lives")),
      Padle(form.control<tk::Shape>("Padle")),
      Ball(form.control<tk::Shape>("Ball")),
      tmrLeft(form.timer("tmrLeft")),
      tmrUp(form.timer("tmrUp")),
      tmrRight(form.timer("tmrRight")),
      tmrDown(form.timer("tmrDown")),
      field{core::edition2Parameters,
            form,
            Ball,
            Padle,
            core::BrickArray(Alien),
            Lives,
            &TheDead,
            &Kill,
            tmrLeft,
            tmrRight,
            tmrUp,
            tmrDown,
            &Speed},
      form2_(form2) {
    form.setKeyPreview(true);
    form.onLoad = [this] { Form_Load(); };
    form.onResize = [this] { Form_Resize(); };
    form.onKeyDown = [this](int keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    form.onMouseMove = [this](int button, int shift, float x, float y) {
        Form_MouseMove(button, shift, x, y);
    };
    core::bindDirectionHandlers(field);
}

void Form1::Form_Load() {
    // field points at Speed, so the core sees 50 from here on and follows later changes by key.
    Speed = 50;
}

// Holds the window at one size: whatever the player drags, it springs back. The inner Resize that
// each set raises sets the same values, and a set that changes nothing raises nothing.
void Form1::Form_Resize() {
    if (form.windowState() == tk::WindowState::Minimized) return;
    form.setWidth(pinnedWidth);
    form.setHeight(pinnedHeight);
}

}  // namespace edition2
