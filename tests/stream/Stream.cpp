/*
 * Tests a program with a random but repeatable stream of player and desktop events, and cuts a
 * failing stream down to a short one. run() draws each event from the Generator, which looks at
 * the forms as they stand, so step() must apply and check one event before the next is drawn. On a
 * failure the events are remade from the seed, since run() keeps none of them, and shrink() tries
 * shorter lists through replay(). This needs makeSubject() to give the same starting state each
 * time.
 */
#include "Stream.h"

#include <exception>
#include <sstream>

#include "toolkit/Application.h"
#include "toolkit/Keys.h"

namespace stream {

namespace {

// Every key the games know, some they don't, and the modifier keys themselves.
const int gameKeys[] = {
    tk::key::numpad4,   tk::key::numpad6,
    tk::key::o,         tk::key::p,
    tk::key::r,         tk::key::y,
    tk::key::oemPlus,   tk::key::oemComma,
    tk::key::oemMinus,  tk::key::oemPeriod,
    tk::key::enter,     tk::key::space,
    tk::key::numpadAdd, tk::key::numpadSubtract,
    tk::key::left,      tk::key::right,
};

}  // namespace

// Press and Release leave shift out of the text because next() leaves it 0 for them.
std::string Event::describe() const {
    std::ostringstream out;
    out << "form " << form << ": ";
    switch (kind) {
        case Kind::Key:
            out << "key " << code << " shift " << shift;
            break;
        case Kind::Move:
            out << "move buttons " << buttons << " shift " << shift << " at " << x << ", " << y;
            break;
        case Kind::Press:
            out << "press " << code << " held " << buttons << " at " << x << ", " << y;
            break;
        case Kind::Release:
            out << "release " << code << " held " << buttons << " at " << x << ", " << y;
            break;
        case Kind::Frame:
            out << "frame " << int(state) << " client " << x << " x " << y;
            break;
        case Kind::Advance:
            out << "advance " << code << " quanta";
            break;
        case Kind::Close:
            out << "close";
            break;
    }
    return out.str();
}

// Each call moves state_ on one step and mixes a copy of it, so an added, dropped or reordered
// draw changes the rest of the stream for a given seed. The arithmetic relies on unsigned
// wraparound.
std::uint64_t Generator::bits() {
    // splitmix64: small, fast and the same everywhere
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Generator::between(float lo, float hi) {
    // The shift keeps 24 bits, which a float holds exactly, so the fraction runs from 0 up to just
    // below 1.
    return lo + (hi - lo) * float(bits() >> 40) / float(1 << 24);
}

Event Generator::next(Subject& subject) {
    const auto forms = subject.forms();
    Event e;
    // Input goes to a window the player can see, as on a real desktop; once none is left, to the
    // first, to show that nothing answers any more.
    std::vector<int> showing;
    for (int i = 0; i < int(forms.size()); ++i)
        if (forms[std::size_t(i)]->isVisible() &&
            forms[std::size_t(i)]->windowState() != tk::WindowState::Minimized)
            showing.push_back(i);
    e.form = showing.empty() ? 0 : showing[std::size_t(below(int(showing.size())))];
    // Needs at least one form, even when none is showing.
    const tk::Form& form = *forms[std::size_t(e.form)];

    // Shares out of 100: 30 advance, 20 key, 35 move, 8 press or release, 6 frame, and 1 for the
    // rare close.
    const int roll = below(100);
    if (roll < 30) {
        e.kind = Event::Kind::Advance;
        const int size = below(100);
        // Mostly 0 to 2 quanta, sometimes up to 63, and one time in twenty up to 319, so that
        // several ticks can fall within one event.
        e.code = size < 70 ? below(3) : size < 95 ? below(64) : below(64 * 5);
    } else if (roll < 50) {
        e.kind = Event::Kind::Key;
        e.code = below(4) == 0 ? below(256) : gameKeys[below(int(std::size(gameKeys)))];
        e.shift = below(3) == 0 ? below(8) : 0;
    } else if (roll < 85) {
        e.kind = Event::Kind::Move;
        e.buttons = below(3) == 0 ? below(8) : 0;
        e.shift = below(4) == 0 ? below(8) : 0;
        // Reaches 2000 past each edge, so moves outside the client area are covered too.
        e.x = between(-2000, form.clientWidth() + 2000);
        e.y = between(-2000, form.clientHeight() + 2000);
    } else if (roll < 93) {
        e.kind = below(2) ? Event::Kind::Press : Event::Kind::Release;
        e.code = 1 << below(3);
        // A press counts its own button as held, at times with others: code 2 with an extra 5
        // gives 7. A release draws the held buttons freely.
        e.buttons = e.kind == Event::Kind::Press ? e.code | (below(4) == 0 ? below(8) : 0)
                                                 : (below(3) == 0 ? below(8) : 0);
        e.x = between(-500, form.clientWidth() + 500);
        e.y = between(-500, form.clientHeight() + 500);
    } else if (roll < 99) {
        e.kind = Event::Kind::Frame;
        // Maximized is 3, drawn only where the subject allows it; both 1 and 2 give Normal.
        const int what = below(subject.canMaximise() ? 4 : 3);
        e.state = what == 0   ? tk::WindowState::Minimized
                  : what == 3 ? tk::WindowState::Maximized
                              : tk::WindowState::Normal;
        // Cuts the size down to a multiple of 15: 100 / 15 becomes 6, giving 90.
        e.x = float(int(between(0, 20000) / 15) * 15);
        e.y = float(int(between(0, 15000) / 15) * 15);
    } else {
        // Closing ends the program: rare, so most streams play on for a while.
        e.kind = below(200) == 0 ? Event::Kind::Close : Event::Kind::Advance;
        // Read only by Advance, as one quantum; Close ignores it.
        e.code = 1;
    }
    return e;
}

void apply(Subject& subject, const Event& e) {
    tk::Form& form = *subject.forms().at(std::size_t(e.form));
    switch (e.kind) {
        case Event::Kind::Key:
            form.keyDown(e.code, e.shift);
            break;
        case Event::Kind::Move:
            form.pointerMove(e.buttons, e.shift, e.x, e.y);
            break;
        case Event::Kind::Press:
            form.pointerPress(e.code, e.buttons, e.shift, e.x, e.y);
            break;
        case Event::Kind::Release:
            form.pointerRelease(e.code, e.buttons, e.shift, e.x, e.y);
            break;
        case Event::Kind::Frame:
            form.frameChanged(e.state, e.x, e.y);
            break;
        case Event::Kind::Advance:
            subject.application().timers().advanceBy(e.code);
            break;
        case Event::Kind::Close:
            form.closeRequested();
            break;
    }
}

namespace {

// before() must see the state the event is about to change, so it comes first. An exception counts
// as a failure like a broken rule, which lets shrink() work on it too.
std::optional<std::string> step(Subject& subject, const Event& e) {
    try {
        subject.before(e);
        apply(subject, e);
        return subject.check(e);
    } catch (const std::exception& error) {
        return std::string("threw: ") + error.what();
    }
}

}  // namespace

std::vector<Event> shrink(std::vector<Event> events,
                          const std::function<bool(const std::vector<Event>&)>& fails) {
    // With eight events of which only the sixth matters, chunks of 4, 2 and 1 leave four, two and
    // then one. A list of one or none skips the loop and comes back as it is.
    for (std::size_t chunk = events.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t at = 0; at + chunk <= events.size();) {
            std::vector<Event> fewer(events.begin(), events.begin() + long(at));
            fewer.insert(fewer.end(), events.begin() + long(at + chunk), events.end());
            // After a successful cut `at` stays put, because the events behind the gap have moved
            // up to it.
            if (!fewer.empty() && fails(fewer))
                events = std::move(fewer);
            else
                at += chunk;
        }
        if (chunk == 1) break;
    }
    return events;
}

std::optional<std::string> replay(Edition edition, const std::vector<Event>& events) {
    auto subject = makeSubject(edition);
    for (const Event& e : events) {
        // Counts as no failure. Otherwise at() in apply() would throw, and shrink() would take
        // that for the failure it is chasing.
        if (e.form >= int(subject->forms().size())) return std::nullopt;
        if (auto broken = step(*subject, e)) return broken;
    }
    return std::nullopt;
}

namespace {
// The first `count` events of a stream; the generator looks at the program as it goes, so the
// stream is made again by running it.
std::vector<Event> regenerate(Edition edition, std::uint64_t seed, std::uint64_t count) {
    auto subject = makeSubject(edition);
    Generator generator(seed);
    std::vector<Event> events;
    for (std::uint64_t i = 0; i < count; ++i) {
        events.push_back(generator.next(*subject));
        // The failing event is already in the list when this stops, so the list ends with it.
        if (step(*subject, events.back())) break;
    }
    return events;
}

constexpr std::uint64_t longestShrink = 200000;
}  // namespace

std::optional<Failure> run(Edition edition, std::uint64_t seed, std::uint64_t count,
                           std::uint64_t* live) {
    auto subject = makeSubject(edition);
    Generator generator(seed);
    for (std::uint64_t i = 0; i < count; ++i) {
        const Event e = generator.next(*subject);
        // Counted before the step, since the event itself may end the program.
        if (live && !subject->application().hasEnded()) ++*live;
        if (auto broken = step(*subject, e)) {
            // The stream up to here is the shortest prefix that fails; shrink it further.
            Failure failure{seed, regenerate(edition, seed, i + 1), *broken};
            // Each attempt to shrink replays a whole list from the start, so longer ones are
            // reported uncut.
            if (failure.events.size() <= longestShrink) {
                failure.events = shrink(std::move(failure.events), [edition](const auto& events) {
                    return replay(edition, events).has_value();
                });
                // shrink() accepts any failure, so the short stream may break another rule than
                // the long one did; the message is taken from the stream that is reported.
                failure.what = replay(edition, failure.events).value_or(*broken);
            }
            return failure;
        }
    }
    return std::nullopt;
}

}  // namespace stream
