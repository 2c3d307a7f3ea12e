#include "WaylandTrace.h"

#include <cctype>
#include <charconv>

namespace xdriver {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

void skipSpaces(std::string_view& s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Each line of `trace` from byte `from` on (a line cut by `from` included whole).
template <typename F>
void forEachLine(std::string_view trace, std::size_t from, F f) {
    if (from > trace.size()) return;
    std::size_t at = trace.rfind('\n', from == 0 ? 0 : from - 1);
    at = (at == std::string_view::npos || from == 0) ? 0 : at + 1;
    while (at < trace.size()) {
        std::size_t end = trace.find('\n', at);
        if (end == std::string_view::npos) end = trace.size();
        f(trace.substr(at, end - at));
        at = end + 1;
    }
}

}  // namespace

std::optional<WaylandMessage> parseTraceLine(std::string_view line) {
    if (!startsWith(line, "[")) return std::nullopt;
    const std::size_t stamp = line.find(']');
    if (stamp == std::string_view::npos) return std::nullopt;
    line.remove_prefix(stamp + 1);
    skipSpaces(line);
    if (startsWith(line, "TID#")) {  // the thread, where WAYLAND_DEBUG asks for it
        const std::size_t tid = line.find(' ');
        if (tid == std::string_view::npos) return std::nullopt;
        line.remove_prefix(tid);
        skipSpaces(line);
    }
    if (startsWith(line, "{")) {  // the queue's name, which may hold spaces
        const std::size_t queue = line.find('}');
        if (queue == std::string_view::npos) return std::nullopt;
        line.remove_prefix(queue + 1);
        skipSpaces(line);
    }
    WaylandMessage m;
    if (startsWith(line, "discarded ")) {
        m.discarded = true;
        line.remove_prefix(10);
        skipSpaces(line);
    }
    if (startsWith(line, "-> ")) {
        m.sent = true;
        line.remove_prefix(3);
        skipSpaces(line);
    }
    std::size_t n = 0;
    while (n < line.size() && isNameChar(line[n])) ++n;
    if (n == 0 || n == line.size() || (line[n] != '@' && line[n] != '#')) return std::nullopt;
    m.interface = std::string(line.substr(0, n));
    line.remove_prefix(n + 1);
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), m.id);
    if (error != std::errc() || end == line.data() + line.size() || *end != '.')
        return std::nullopt;
    line.remove_prefix(end - line.data() + 1);
    n = 0;
    while (n < line.size() && isNameChar(line[n])) ++n;
    if (n == 0 || n == line.size() || line[n] != '(') return std::nullopt;
    m.name = std::string(line.substr(0, n));
    return m;
}

bool traceHas(std::string_view trace, std::string_view interface, std::string_view name, bool sent,
              std::size_t from) {
    bool found = false;
    forEachLine(trace, from, [&](std::string_view line) {
        if (found) return;
        const auto m = parseTraceLine(line);
        found =
            m && m->sent == sent && !m->discarded && m->interface == interface && m->name == name;
    });
    return found;
}

}  // namespace xdriver
