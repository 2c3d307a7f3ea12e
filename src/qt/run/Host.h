#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "host/Delivery.h"
#include "host/FormView.h"
#include "host/InputQueue.h"
#include "qt/run/Clock.h"
#include "qt/window/FormWindow.h"
#include "toolkit/Application.h"

class QEventLoop;
class QWidget;

namespace qt {

class WindowSystem;

struct ProgramInfo {
    QString name;     // the program file's name, e.g. "ZorviksTegulon"
    QString version;  // e.g. "2.00"
};

// Shows each toolkit form of one program in a real window and drives its clock. Needs a
// QApplication; the game's rules never reach it.
//
// Every call into the toolkit goes through deliver(): one at a time (a Qt event raised while a
// handler runs, such as the resize a show causes, waits for it to finish), with the player's
// input that waits handed over first, in the order it was made, then the ticks due by now, each
// timer once however late (the desktop the game was made for hands queued input out before a
// timer's message, and keeps one of those pending a timer); exceptions stopped; and afterwards the
// windows brought in line with the model and the clock re-armed. No handler runs inside another,
// and nothing that reads the window system's input calls into the toolkit.
class Host final {
public:
    Host(tk::Application& app, ProgramInfo info);
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    ~Host();

    // Starts the toolkit with `startForm` and runs Qt's event loop until the program ends.
    // Returns the program's exit code: 0, or the code Qt ended the event loop with (Qt 6.11 ends
    // it with 1 when its display connection breaks, where Qt 6.4 and 6.8 exit at once).
    int run(tk::Form& startForm);

    // Starts the toolkit with `startForm` (Load, then the first showing) and returns; whoever
    // calls it runs the event loop, and the clock begins with that loop's first pass.
    void start(tk::Form& startForm);

    // The real window of `form` once it has been shown, else nullptr.
    QWidget* window(const tk::Form& form) const;

    bool isClockArmed() const { return clock_.isArmed(); }

private:
    void deliver(const std::function<void()>& call);
    void take(const host::InputEvent& e, FormWindow::Flush flush);
    bool runInput();
    void syncWindows();

    tk::Application& app_;
    Clock clock_;
    host::InputQueue input_;
    std::unique_ptr<WindowSystem> system_;  // outlives the windows
    host::FormViews<FormWindow> windows_;
    host::Delivery delivery_;
    bool flushPosted_ = false;
    QEventLoop* loop_ = nullptr;
    QObject alive_;  // what this posts goes with it
};

}  // namespace qt
