#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace xdriver {

// Reads window properties the way a pager does; a window that has gone reads as empty.
// Internal to the driver: it is the one header besides the .cpp files that includes Xlib.
class XProperties {
public:
    explicit XProperties(Display* display) : display_(display) {}

    Atom atom(const std::string& name) const;
    std::string atomName(Atom atom) const;
    // 32-bit items (CARDINAL, WINDOW, ATOM) as longs, as Xlib hands them.
    std::vector<long> longs(Window window, const std::string& property) const;
    std::optional<Window> window(Window window, const std::string& property) const;
    std::vector<std::string> atomNames(Window window, const std::string& property) const;
    // STRING, UTF8_STRING or COMPOUND_TEXT read as bytes; several items joined by '\0'.
    std::string string(Window window, const std::string& property) const;

private:
    Display* display_;
};

}  // namespace xdriver
