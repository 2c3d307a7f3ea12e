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

void hold(tk::Form& form, int buttons, int shift, float x, float y, const Deliver& deliver) {
    pointerMoved();
    if (held && (held->form != &form || held->buttons != buttons || held->shift != shift))
        deliverHeld();
    held = Held{&form, buttons, shift, x, y, deliver};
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

void deliverHeld() {
    if (!held) return;
    Held m = std::move(*held);
    held.reset();
    tk::Form* form = m.form;
    m.deliver(
        [form, b = m.buttons, s = m.shift, x = m.x, y = m.y] { form->pointerMove(b, s, x, y); });
}

void forget() {
    held.reset();
}

}  // namespace qt::pointerMoves
