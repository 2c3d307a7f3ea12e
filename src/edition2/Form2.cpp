/*
 * Shows the result of a finished game and offers the way out. The constructor creates the controls
 * and hooks two events: Load fills in the result from Form1, and a click on EXIT ends the program.
 */
#include "Form2.h"

#include "Form1.h"
#include "toolkit/LabelLayout.h"

namespace edition2 {

namespace {

const tk::Font huge{"MS Sans Serif", 24};
const tk::Font big{"MS Sans Serif", 18};

const tk::LabelLayout labels[] = {
    {"Label1", {1440, 240, 3015, 615}, "GAME OVER", huge},
    {"label2", {240, 1320, 975, 615}, "Score", big},
    {"Kills", {1560, 1320, 1815, 615}, "0", big},
    {"Label3", {240, 2040, 975, 495}, "Level", big},
    {"Label4", {1560, 2040, 1815, 495}, "0", big},
};

// Returns the form so that Label1's initialiser can create the controls before the first lookup by
// name.
tk::Form& build(tk::Form& form) {
    tk::addLabels(form, labels);
    form.addCommandButton("EXIT", {4200, 1800, 1695, 735}, "END", tk::Font{});
    return form;
}

}  // namespace

Form2::Form2(tk::Application& app, const Form1& form1)
    : form(app, "Form2", "Form2", 6240, 2850),
      Label1(build(form).control<tk::Label>("Label1")),
      label2(form.control<tk::Label>("label2")),
      Kills(form.control<tk::Label>("Kills")),
      Label3(form.control<tk::Label>("Label3")),
      Label4(form.control<tk::Label>("Label4")),
      EXIT(form.control<tk::CommandButton>("EXIT")),
      form1_(form1) {
    // Copying waits for Load, since at construction Form1 still shows its start values, score 0
    // and level 1.
    form.onLoad = [this] { Form_Load(); };
    EXIT.onClick = [this] { EXIT_Click(); };
}

// The final score and level are copied as text, exactly as Form1 shows them.
void Form2::Form_Load() {
    Kills.setCaption(form1_.Kill.caption());
    Label4.setCaption(form1_.wave.caption());
}

void Form2::EXIT_Click() {
    // Form1 is only hidden by now, its timers still ticking, so the whole application is ended.
    form.application().end();
}

}  // namespace edition2
