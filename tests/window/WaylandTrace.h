#pragma once
// A client's WAYLAND_DEBUG trace, read line by line in every form libwayland has written it:
//   1.21:        [ 1234567.890]  -> wl_surface@3.attach(...)      (a request)
//                [ 1234567.890] wl_keyboard@7.enter(...)          (an event)
//   1.23 and on: [ 1234567.890] {Default Queue}  -> wl_surface#3.attach(...)
//                [14:13:05.856924] {Default Queue} wl_keyboard#7.enter(...)
//                [ 1234567.890] {Default Queue} discarded wl_pointer#9.motion(...)
// (the id's mark, the queue's name, the clock and the events that reached no one vary; the
// thread, "TID#n ", before the queue where WAYLAND_DEBUG asks for it).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace xdriver {

struct WaylandMessage {
    bool sent = false;       // a request of the client's, else an event to it
    bool discarded = false;  // an event for an object the client had already let go
    std::string interface;   // "wl_keyboard"
    unsigned id = 0;
    std::string name;  // "enter"
};

std::optional<WaylandMessage> parseTraceLine(std::string_view line);

// Whether the trace, from byte `from` on, has `interface.name` sent (a request) or delivered (an
// event, not discarded).
bool traceHas(std::string_view trace, std::string_view interface, std::string_view name, bool sent,
              std::size_t from = 0);

}  // namespace xdriver
