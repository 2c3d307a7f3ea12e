#include "PointerMoves.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <optional>
#include <utility>

#include "FreedHeap.h"
#include "toolkit/Form.h"

namespace qt::pointerMoves {

namespace {

struct Held {
    tk::Form* form;
    int buttons;
    int shift;
    float x, y;
    Deliver deliver;
};

// The event thread is the only one that touches these.
std::optional<Held> held;
bool flushPosted = false;

}  // namespace

void keep(tk::Form& form, int buttons, int shift, float x, float y, const Deliver& deliver) {
    pointerMoved();
    if (held && (held->form != &form || held->buttons != buttons || held->shift != shift))
        deliverHeld();
    held = Held{&form, buttons, shift, x, y, deliver};
}

void hold(tk::Form& form, int buttons, int shift, float x, float y, const Deliver& deliver) {
    keep(form, buttons, shift, x, y, deliver);
    if (flushPosted) return;
    // Posted: it runs when the loop next looks at its queue, after every window-system event
    // that was waiting with this one.
    flushPosted = QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            flushPosted = false;
            deliverHeld();
        },
        Qt::QueuedConnection);
    if (!flushPosted) deliverHeld();  // no event loop to wait for
}

std::function<void()> takeHeld() {
    if (!held) return {};
    tk::Form* form = held->form;
    std::function<void()> call = [form, b = held->buttons, s = held->shift, x = held->x,
                                  y = held->y] { form->pointerMove(b, s, x, y); };
    held.reset();
    return call;
}

void deliverHeld() {
    if (!held) return;
    const Deliver deliver = std::move(held->deliver);
    deliver(takeHeld());
}

void forget() {
    held.reset();
}

}  // namespace qt::pointerMoves
