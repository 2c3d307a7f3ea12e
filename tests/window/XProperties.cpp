/*
 * Fetches window properties through one helper, then converts them by item format: 32-bit items
 * for numbers, windows and atoms, 8-bit ones for text. A failed read, an absent property or an
 * unexpected format gives an empty result, not an error.
 */
#include "XProperties.h"

#include <X11/Xatom.h>

namespace xdriver {

namespace {

// Owns the buffer Xlib allocates, so early returns free it too. A copy would free it twice.
struct Raw {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned char* data = nullptr;
    ~Raw() {
        if (data) XFree(data);
    }
};

bool read(Display* display, Window window, Atom property, Raw& raw) {
    unsigned long after = 0;
    // The length counts 4-byte units, so at most 4 MiB is read. An absent property still returns
    // Success, hence the check on data.
    return XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType,
                              &raw.type, &raw.format, &raw.items, &after, &raw.data) == Success &&
           raw.data;
}

}  // namespace

Atom XProperties::atom(const std::string& name) const {
    return XInternAtom(display_, name.c_str(), False);
}

std::string XProperties::atomName(Atom atom) const {
    char* name = XGetAtomName(display_, atom);
    if (!name) return {};
    std::string out(name);
    XFree(name);
    return out;
}

std::vector<long> XProperties::longs(Window window, const std::string& property) const {
    Raw raw;
    if (!read(display_, window, atom(property), raw) || raw.format != 32) return {};
    const auto* items = reinterpret_cast<const long*>(raw.data);
    return std::vector<long>(items, items + raw.items);
}

std::optional<Window> XProperties::window(Window window, const std::string& property) const {
    const auto items = longs(window, property);
    // 0 is X's None, so it counts as no window.
    if (items.empty() || items.front() == 0) return std::nullopt;
    return Window(items.front());
}

std::vector<std::string> XProperties::atomNames(Window window, const std::string& property) const {
    std::vector<std::string> out;
    for (long a : longs(window, property)) out.push_back(atomName(Atom(a)));
    return out;
}

std::string XProperties::string(Window window, const std::string& property) const {
    Raw raw;
    if (!read(display_, window, atom(property), raw) || raw.format != 8) return {};
    // Only trailing terminators go: the six bytes "ab\0cd\0" become five, with the inner separator
    // kept.
    std::string out(reinterpret_cast<const char*>(raw.data), raw.items);
    while (!out.empty() && out.back() == '\0') out.pop_back();
    return out;
}

}  // namespace xdriver
