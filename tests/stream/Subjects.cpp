// What the rules promise after every event, checked on either edition.

#include <bit>
#include <cmath>
#include <sstream>

#include "Stream.h"
#include "edition1/Form1.h"
#include "edition2/Program.h"
#include "toolkit/Conversions.h"
#include "toolkit/Keys.h"

namespace stream {

namespace {

using Broken = std::optional<std::string>;

// A Broken with text in it is a failure; an empty one means the rule holds.
Broken fail(const std::string& what) {
    return what;
}

// Numbers the stages in the order hits take a brick through them: 0 yellow, 1 orange, 2 red, 3
// gone. Visibility is asked first, so a hidden brick is 3 whatever its colour; -1 is a colour
// outside the set.
int stage(const core::BrickArray& bricks, const tk::Control& brick) {
    if (!brick.isVisible()) return 3;
    const tk::Colour c = bricks.colour(brick);
    return c == tk::colour::yellow   ? 0
           : c == tk::colour::orange ? 1
           : c == tk::colour::red    ? 2
                                     : -1;
}

bool finite(float v) {
    return std::isfinite(v);
}

// A counter's text must be a number that prints back as the same text.
Broken counterText(const tk::Label& label, double& value) {
    try {
        value = tk::textToNumber(label.caption());
    } catch (const std::exception&) {
        return fail(label.name() + " is no number: " + label.caption());
    }
    // Catches text that parses but is not how numberToText() would write that value.
    if (tk::numberToText(value) != label.caption())
        return fail(label.name() + " does not print back: " + label.caption());
    return std::nullopt;
}

// The checks both editions share, on the core's view of Form1.
class FieldSubject : public Subject {
public:
    void before(const Event&) override {
        // After the end both the stages and the fingerprint stay frozen. The fingerprint is taken
        // before the first event that follows the end, so whatever the ending event itself changed
        // is part of it.
        if (fingerprint_) return;
        for (int i = 0; i < field().bricks.count(); ++i)
            stages_[std::size_t(i)] = stage(field().bricks, field().bricks(i));
        if (application().hasEnded() && !fingerprint_) fingerprint_ = fingerprint();
    }

    Broken check(const Event& e) override {
        core::PlayField& f = field();
        if (fingerprint_ && fingerprint() != *fingerprint_)
            return fail("something changed after the program ended");
        // Equal means both on or both off; exactly one of each pair must run.
        if (f.tmrLeft.isEnabled() == f.tmrRight.isEnabled()) return fail("not one of left/right");
        if (f.tmrUp.isEnabled() == f.tmrDown.isEnabled()) return fail("not one of up/down");
        const int interval = f.tmrLeft.interval();
        for (const tk::Timer* t : {&f.tmrRight, &f.tmrUp, &f.tmrDown})
            if (t->interval() != interval) return fail("the four intervals differ");
        if (interval > tk::Timer::maxInterval || !reachable(interval))
            return fail("interval " + std::to_string(interval) + " is not reachable");
        const tk::Shape& b = f.Ball;
        if (!finite(b.left()) || !finite(b.top()) || !finite(f.Padle.left()) ||
            !finite(f.Padle.top()))
            return fail("a position is not finite");
        // A NaN size fails here as well, since it is unequal to itself.
        if (b.width() != b.height() || !(b.width() > 0) || b.width() > 16777216)
            return fail("the ball's size is wrong");
        for (int i = 0; i < f.bricks.count(); ++i) {
            const int now = stage(f.bricks, f.bricks(i));
            if (now < 0) return fail("brick " + std::to_string(i) + " has another colour");
            hidden_ += now == 3;
            // Only time passing may score. Other events are left out because a pointer move can
            // refill the wall, taking bricks from 3 back to 0.
            if (e.kind == Event::Kind::Advance) {
                const int was = stages_[std::size_t(i)];
                if (now < was) return fail("brick " + std::to_string(i) + " went back a stage");
                // One advance can hold several hits on a brick, so each stage passed is paid:
                // yellow to red gives 1 + 10 = 11, yellow to gone 111.
                for (int s = was; s < now; ++s) points_ += s == 0 ? 1 : s == 1 ? 10 : 100;
            }
        }
        // Runs while hidden_ still holds this event's count, which is then cleared for the next
        // one.
        auto broken = checkEdition(e);
        hidden_ = 0;
        if (broken) return broken;
        // After the edition's checks, which count the bonuses a new wave drew.
        double lives = 0;
        if (auto b = counterText(f.Lives, lives)) return b;
        // The tolerance takes up rounding between the printed text and the running sum.
        if (std::abs(lives - expectedLives()) > 1e-6)
            return fail("Lives is " + f.Lives.caption() + ", not " +
                        tk::numberToText(expectedLives()));
        return std::nullopt;
    }

protected:
    virtual core::PlayField& field() = 0;
    virtual bool reachable(int interval) const = 0;
    virtual double expectedLives() const = 0;
    virtual Broken checkEdition(const Event& e) = 0;

    // Counts the misses as they happen: the down handler's move decides one, before it runs.
    void countMisses() {
        // Call this from the derived constructor: field() is pure virtual here and needs the
        // finished members. It wraps the handler already set on tmrDown, so that handler must be
        // in place first.
        core::PlayField& f = field();
        auto down = f.tmrDown.onTimer;
        f.tmrDown.onTimer = [this, down, &f] {
            if (application().hasEnded()) ranAfterEnd_ = true;
            // Works out where the ball will land, before the handler moves it. With a form 8625
            // high and a ball of 300, a top of 8330 gives 8630 and is a miss; 8325 just fits and
            // is not.
            const float top = static_cast<float>(double(f.Ball.top()) + f.step());
            if (top + f.Ball.height() > f.form.height()) ++misses_;
            down();
        };
    }

    // A cheap hash of everything a handler could change.
    std::uint64_t fingerprint() {
        core::PlayField& f = field();
        std::uint64_t h = 1469598103934665603ull;
        // Each value is mixed into the result so far, so the order of the calls matters.
        auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        auto mixText = [&mix](const std::string& text) {
            for (char c : text) mix(std::uint64_t(c));
        };
        for (float v : {f.Ball.left(), f.Ball.top(), f.Ball.width(), f.Padle.left(), f.Padle.top(),
                        f.form.width(), f.form.height()})
            mix(std::uint64_t(std::bit_cast<std::uint32_t>(v)));
        mix(std::uint64_t(f.tmrLeft.interval()));
        // Two bits are enough for four timers, because check() requires tmrRight and tmrDown to be
        // the opposites of these.
        mix(f.tmrLeft.isEnabled() + 2u * f.tmrUp.isEnabled());
        mixText(f.Lives.caption());
        for (int i = 0; i < f.bricks.count(); ++i) mix(std::uint64_t(stage(f.bricks, f.bricks(i))));
        return h;
    }

    // Indexed by brick number, so the wall may hold at most 200 bricks.
    std::vector<int> stages_ = std::vector<int>(200);
    std::optional<std::uint64_t> fingerprint_;
    // Runs on through every wave and is never reset, unlike hidden_, which is counted afresh for
    // each event.
    double points_ = 0;
    int hidden_ = 0;
    long misses_ = 0;
    bool ranAfterEnd_ = false;
};

class Edition2Subject : public FieldSubject {
public:
    Edition2Subject() {
        // The wrapper goes in before start(), so no tick can slip by uncounted.
        countMisses();
        app_.start(program_.form1.form);
    }
    tk::Application& application() override { return app_; }
    // The order gives Event::form its meaning, and index 0 also takes the input once no form is
    // showing.
    std::vector<tk::Form*> forms() override { return {&program_.form1.form, &program_.form2.form}; }
    bool canMaximise() const override { return false; }

protected:
    core::PlayField& field() override { return program_.form1.field; }
    // Remainders 0 and 1 pass: 45 and 46 do, 47 does not.
    bool reachable(int interval) const override { return interval % 5 <= 1; }
    // Starts at 5, loses one for each miss and gains the bonus of each new wave.
    double expectedLives() const override { return 5 - double(misses_) + bonuses_; }

    Broken checkEdition(const Event& e) override {
        edition2::Form1& f = program_.form1;
        double wave = 0, dead = 0, kill = 0;
        if (auto b = counterText(f.wave, wave)) return b;
        if (auto b = counterText(f.TheDead, dead)) return b;
        if (auto b = counterText(f.Kill, kill)) return b;
        if (wave != wave_) {
            // A wave may only go up by exactly one, and only on a pointer move.
            if (wave != wave_ + 1 || e.kind != Event::Kind::Move)
                return fail("the wave moved without a pointer move");
            wave_ = wave;
            // Must be drawn once per wave, to stay in step with the program's own draws; a draw
            // too many or too few would put expectedLives() off from then on.
            bonuses_ += double(random_.next());
            for (tk::PictureBox* brick : f.Alien)
                if (!brick->isVisible() || brick->backColor() != tk::colour::yellow)
                    return fail("a refill left a brick standing wrong");
        }
        if (dead != hidden_)
            return fail("TheDead is " + f.TheDead.caption() + " with " + std::to_string(hidden_) +
                        " bricks gone");
        if (kill != points_)
            return fail("Kill is " + f.Kill.caption() + ", the hits made " +
                        tk::numberToText(points_));
        if (f.Speed < 0) return fail("Speed below 0");
        // The size is not checked while the form is minimized or hidden.
        if (f.form.windowState() != tk::WindowState::Minimized && f.form.isVisible() &&
            (f.form.width() != 10005 || f.form.height() != 8625))
            return fail("Form1 is not held at 10005 x 8625");
        if (program_.form2.form.isLoaded()) {
            // Empty means not yet recorded; the joined text holds at least the slash, so it cannot
            // be empty afterwards.
            if (form2Texts_.empty())
                form2Texts_ =
                    program_.form2.Kills.caption() + "/" + program_.form2.Label4.caption();
            else if (form2Texts_ !=
                     program_.form2.Kills.caption() + "/" + program_.form2.Label4.caption())
                return fail("Form2's texts changed after its Load");
        }
        if (ranAfterEnd_) return fail("a handler ran after the end");
        return std::nullopt;
    }

private:
    tk::Application app_;
    // Built from app_, which must therefore stay declared above it.
    edition2::Program program_{app_};
    tk::Random random_;
    double wave_ = 1;
    double bonuses_ = 0;
    std::string form2Texts_;
};

class Edition1Subject : public FieldSubject {
public:
    Edition1Subject() {
        countMisses();
        app_.start(form1_.form);
    }
    tk::Application& application() override { return app_; }
    std::vector<tk::Form*> forms() override { return {&form1_.form}; }
    bool canMaximise() const override { return true; }

protected:
    core::PlayField& field() override { return form1_.field; }
    // Stricter than the other edition: 46 passes, 45 does not.
    bool reachable(int interval) const override { return interval % 5 == 1; }
    // Here the counter goes up from 0, so three misses must show 3.
    double expectedLives() const override { return double(misses_); }

    Broken checkEdition(const Event&) override {
        const float h = form1_.form.height();
        // Compared exactly, after every event: at a height of 8000 the labels sit at 7000 and the
        // paddle at 6600.
        if (form1_.Label1.top() != h - 1000 || form1_.Lives.top() != h - 1000 ||
            form1_.Padle.top() != h - 1400)
            return fail("the labels or the paddle are not anchored to the height");
        if (ranAfterEnd_) return fail("a handler ran after the end");
        return std::nullopt;
    }

private:
    tk::Application app_;
    edition1::Form1 form1_{app_};
};

}  // namespace

// Each call builds and starts a new program, so no state passes from one replay to the next.
std::unique_ptr<Subject> makeSubject(Edition edition) {
    if (edition == Edition::Two) return std::make_unique<Edition2Subject>();
    return std::make_unique<Edition1Subject>();
}

}  // namespace stream
