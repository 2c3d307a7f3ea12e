#pragma once

#include <vector>

#include "Geometry.h"
#include "Random.h"
#include "TimerService.h"

namespace tk {

class Form;

// What the real window system needs to hear from the toolkit. The host implements it; tests
// need not.
class FormObserver {
public:
    virtual ~FormObserver() = default;
    virtual void formShown(Form&) {}
    virtual void formHidden(Form&) {}
    virtual void formResized(Form&) {}  // the program changed the size
    virtual void formInvalidated(Form&, const RectF&) {}
    virtual void programEnded() {}
};

// One running program: its forms, its clock, its random source and whether it has ended.
class Application {
public:
    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    TimerService& timers() { return timers_; }
    Random& random() { return random_; }

    void setObserver(FormObserver* observer) { observer_ = observer; }
    FormObserver* observer() const { return observer_; }

    // Hands control to the toolkit with `startForm` as the first window.
    void start(Form& startForm);

    // Ends the program at once: every window closes and no handler runs again.
    void end();
    bool hasEnded() const { return ended_; }

    const std::vector<Form*>& forms() const { return forms_; }

private:
    friend class Form;
    void add(Form* f) { forms_.push_back(f); }
    void remove(Form* f);

    TimerService timers_;
    Random random_;
    FormObserver* observer_ = nullptr;
    std::vector<Form*> forms_;
    bool ended_ = false;
};

}  // namespace tk
