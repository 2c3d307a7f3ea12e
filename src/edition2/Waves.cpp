// The end of a game and the start of a wave: both are decided on pointer moves only.

#include "Form1.h"
#include "Form2.h"
#include "core/Counter.h"
#include "toolkit/Conversions.h"

namespace edition2 {

namespace {
constexpr double lastBrick = 167;
}

void Form1::gameOverCheck() {
    if (core::counterValue(Lives) < 0) {
        form.hide();  // stays loaded, its timers still ticking
        form2_.form.show();
    }
}

void Form1::nextWaveCheck() {
    if (core::counterValue(TheDead) > lastBrick) {
        for (tk::PictureBox* brick : Alien) {
            brick->setVisible(true);
            brick->setBackColor(tk::colour::yellow);
        }
        TheDead.setCaption("0");
        core::addToCounter(wave, 1);
        // A bonus below one life, from the source every run draws alike.
        const float bonus = form.application().random()(core::counterValue(wave));
        core::addToCounter(Lives, double(bonus));
    }
}

}  // namespace edition2
