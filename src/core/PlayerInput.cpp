#include "PlayerInput.h"

#include "toolkit/Conversions.h"
#include "toolkit/Keys.h"

namespace core {

namespace {

constexpr int paceStep = 5;

// The four timers always carry the same Interval and change in this order.
void addToIntervals(PlayField& f, int ms) {
    for (tk::Timer* t : {&f.tmrLeft, &f.tmrRight, &f.tmrUp, &f.tmrDown})
        t->setInterval(t->interval() + ms);
}

}  // namespace

void stepPaddle(PlayField& f, int keyCode) {
    if (keyCode == tk::key::numpad4 && f.Padle.left() > 0)
        f.Padle.setLeft(f.Padle.left() - f.Padle.width() / 2);
    if (keyCode == tk::key::numpad6 && f.Padle.left() + f.Padle.width() < f.form.width())
        f.Padle.setLeft(f.Padle.left() + f.Padle.width() / 2);
}

void followPointer(PlayField& f, float x) {
    f.Padle.setLeft(float(tk::Int(x)) - f.Padle.width() / 2);
}

void changePace(PlayField& f, int buttons) {
    if (f.tmrLeft.interval() > 1 && buttons == tk::leftButton) addToIntervals(f, -paceStep);
    // The timers take nothing above 65535: a slow-down that would pass it leaves all four as
    // they are, so they stay equal and on the values the pace keys can reach.
    if (buttons == tk::rightButton && f.tmrLeft.interval() <= tk::Timer::maxInterval - paceStep)
        addToIntervals(f, paceStep);
}

}  // namespace core
