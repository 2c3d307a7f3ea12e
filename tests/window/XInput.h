#pragma once

#include <QPoint>
#include <string>
#include <vector>

struct _XDisplay;

namespace xdriver {

class XSession;

// Real input through the X server's own path (XTest): the pointer, its buttons, and keys either
// by keycode (the physical key, whatever the layout writes on it) or by keysym name as the
// server's current keymap places it ("comma", "KP_4", "Shift_L").
class XInput {
public:
    explicit XInput(const XSession& session);

    void moveTo(QPoint root);
    void press(int button);
    void release(int button);
    void click(int button);

    void keyDown(unsigned keycode);
    void keyUp(unsigned keycode);
    void tapKeycode(unsigned keycode);
    // The key that carries `keysym` in the current keymap (the first group and level that has it);
    // throws if no key does.
    unsigned keycode(const std::string& keysym) const;
    void tap(const std::string& keysym);
    void tap(const std::vector<std::string>& keysyms);

    // A key held down for as long as the object lives (Shift for a ball placed by the pointer).
    class Held {
    public:
        Held(XInput& input, unsigned keycode);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        XInput& input_;
        unsigned keycode_;
    };
    Held hold(const std::string& keysym) { return Held(*this, keycode(keysym)); }

    bool numLock() const;
    void setNumLock(bool on);
    // `setxkbmap -display D <layout>`: the server's keymap from the next key on.
    void setLayout(const std::string& layout, const std::string& variant = {});

private:
    void sync();

    const XSession& session_;
    _XDisplay* display_;
};

}  // namespace xdriver
