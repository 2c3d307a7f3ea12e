#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Form.h"

namespace stream {

// One thing a player or a desktop can do to a running program.
struct Event {
    enum class Kind { Key, Move, Press, Release, Frame, Advance, Close };
    Kind kind = Kind::Advance;
    int form = 0;  // which of the program's forms it goes to
    int code = 0;  // key code, button, or quanta to advance
    int buttons = 0;
    int shift = 0;
    float x = 0, y = 0;  // pointer in client twips, or the client size for Frame
    tk::WindowState state = tk::WindowState::Normal;

    std::string describe() const;
};

// A program under test: its forms, and what its rules promise after every event.
class Subject {
public:
    virtual ~Subject() = default;
    virtual tk::Application& application() = 0;
    virtual std::vector<tk::Form*> forms() = 0;
    virtual bool canMaximise() const = 0;
    // Called before and after each event; returns what is broken, or nothing.
    virtual void before(const Event&) {}
    virtual std::optional<std::string> check(const Event&) = 0;
};

enum class Edition { Two, One };
std::unique_ptr<Subject> makeSubject(Edition edition);

// A seeded stream: the same seed gives the same events on every machine.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : state_(seed * 2 + 1) {}
    Event next(Subject& subject);

private:
    std::uint64_t bits();
    int below(int n) { return int(bits() % std::uint64_t(n)); }
    float between(float lo, float hi);
    std::uint64_t state_;
};

struct Failure {
    std::uint64_t seed;
    std::vector<Event> events;  // the shortest stream found that still fails
    std::string what;
};

// Applies an event to the subject's forms as the host would.
void apply(Subject& subject, const Event& event);

// Runs `count` events of the stream `seed`; on a failure, shrinks it to a short stream that still
// fails. Events go on after the program has ended (nothing may react to them); `live`, if given,
// is increased by the number that reached a running program.
std::optional<Failure> run(Edition edition, std::uint64_t seed, std::uint64_t count,
                           std::uint64_t* live = nullptr);

// Drops chunks of a failing stream while it still fails, halving the chunk down to single events.
std::vector<Event> shrink(std::vector<Event> events,
                          const std::function<bool(const std::vector<Event>&)>& fails);

// Replays a stream on a fresh program; returns what failed, if anything.
std::optional<std::string> replay(Edition edition, const std::vector<Event>& events);

}  // namespace stream
