/*
 * Sends pointer, button and key actions to the X server as XTest requests on the session's own
 * connection, waiting after each until the server has processed it. Keysym names are first
 * resolved to a keycode against the live keymap, then follow the same path as physical keys. Num
 * Lock is read from XKB state and changed by a tap, while layouts are changed by running setxkbmap
 * in the session. The session must outlive this object, which borrows both it and its display.
 */
#include "XInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>

#include "Wait.h"
#include "XSession.h"

namespace xdriver {

XInput::XInput(const XSession& session) : session_(session), display_(session.display()) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTEST");
}

void XInput::sync() {
    // False leaves events already queued on the shared connection for whoever reads them next;
    // True would discard them.
    XSync(display_, False);
}

void XInput::moveTo(QPoint root) {
    // Screen -1 means the one the pointer is already on.
    XTestFakeMotionEvent(display_, -1, root.x(), root.y(), CurrentTime);
    sync();
}

void XInput::press(int button) {
    XTestFakeButtonEvent(display_, unsigned(button), True, CurrentTime);
    sync();
}

void XInput::release(int button) {
    XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
    sync();
}

void XInput::click(int button) {
    press(button);
    release(button);
}

void XInput::keyDown(unsigned keycode) {
    XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
    sync();
}

void XInput::keyUp(unsigned keycode) {
    XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    sync();
}

void XInput::tapKeycode(unsigned keycode) {
    keyDown(keycode);
    keyUp(keycode);
}

unsigned XInput::keycode(const std::string& name) const {
    const KeySym wanted = XStringToKeysym(name.c_str());
    if (wanted == NoSymbol) throw std::invalid_argument("no keysym named " + name);
    // Asked of the server each time, so a layout changed by setxkbmap counts at once.
    XkbDescPtr keymap = XkbGetMap(display_, XkbAllClientInfoMask, XkbUseCoreKbd);
    if (!keymap) throw std::runtime_error("no keymap");
    unsigned found = 0;
    // Levels form the outer loop, so a key with the symbol at level 0 beats a lower keycode that
    // has it at level 1. Only the first group is searched, and the result doesn't tell which level
    // matched.
    for (int level = 0; level < 4 && !found; ++level)
        for (int code = keymap->min_key_code; code <= keymap->max_key_code && !found; ++code)
            if (XkbKeyNumGroups(keymap, code) > 0 && level < XkbKeyGroupWidth(keymap, code, 0) &&
                XkbKeySymEntry(keymap, code, level, 0) == wanted)
                found = unsigned(code);
    // Freed ahead of the check below, so the throw doesn't leak the keymap.
    XkbFreeKeyboard(keymap, 0, True);
    if (!found) throw std::runtime_error("no key carries " + name + " in the current layout");
    return found;
}

void XInput::tap(const std::string& keysym) {
    tapKeycode(keycode(keysym));
}

void XInput::tap(const std::vector<std::string>& keysyms) {
    for (const auto& k : keysyms) tap(k);
}

// Keeps the keycode, not the name: the key that went down is the one released, even if the layout
// changes in between.
XInput::Held::Held(XInput& input, unsigned keycode) : input_(input), keycode_(keycode) {
    input_.keyDown(keycode_);
}

XInput::Held::~Held() {
    input_.keyUp(keycode_);
}

bool XInput::numLock() const {
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    // Which modifier bit carries Num Lock depends on the keymap; a mask of 0 means none does, and
    // that reads as off.
    const unsigned mask = XkbKeysymToModifiers(display_, XK_Num_Lock);
    return mask && (state.locked_mods & mask);
}

void XInput::setNumLock(bool on) {
    // The key toggles, so a tap when the state is already right would undo it.
    if (numLock() == on) return;
    tap("Num_Lock");
    if (!waitUntil([&] { return numLock() == on; }, 2s))
        throw std::runtime_error("Num Lock did not change");
}

void XInput::setLayout(const std::string& layout, const std::string& variant) {
    std::vector<std::string> argv{"setxkbmap", "-display", session_.displayName(), layout};
    if (!variant.empty()) argv.insert(argv.end(), {"-variant", variant});
    auto p = session_.start(argv, {}, "setxkbmap");
    const auto rc = p.waitExit(10s);
    if (rc != 0) throw std::runtime_error("setxkbmap " + layout + " failed: " + p.output());
}

}  // namespace xdriver
