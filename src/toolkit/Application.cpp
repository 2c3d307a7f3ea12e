/*
 * Ending the program sets ended_ before it stops the timers and hides the forms, so a nested end()
 * returns at once.
 */
#include "Application.h"

#include <algorithm>

#include "Form.h"

namespace tk {

void Application::start(Form& startForm) {
    startForm.show();
}

void Application::end() {
    if (ended_) return;
    ended_ = true;
    timers_.stop();
    for (Form* f : forms_) f->hide();
    if (observer_) observer_->programEnded();
}

void Application::remove(Form* f) {
    std::erase(forms_, f);
}

}  // namespace tk
