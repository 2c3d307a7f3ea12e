// Key codes under real keyboard layouts: each case compiles the layout's own description
// (xkb-data), presses one physical key by its name with the given modifiers, and looks the press up
// the way a window does: keycode, layout in use and produced keysym.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <map>
#include <memory>
#include <string>

#include "qt/keys/LayoutTable.h"
#include "toolkit/Keys.h"

namespace {

namespace key = tk::key;

enum Mods { none = 0, shift = 1, caps = 2, numLock = 4 };

struct Keyboard {
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{nullptr, xkb_keymap_unref};
    qt::LayoutTable table;
};

// One compiled keyboard per layout name ("de", "us(dvorak)", "de,us"), shared by the cases.
const Keyboard& keyboard(const std::string& layouts) {
    static std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref};
    static std::map<std::string, Keyboard> keyboards;
    auto [it, added] = keyboards.try_emplace(layouts);
    if (added) {
        std::string layout = layouts, variant;
        if (const auto open = layouts.find('('); open != std::string::npos) {
            layout = layouts.substr(0, open);
            variant = layouts.substr(open + 1, layouts.size() - open - 2);
        }
        const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), nullptr};
        it->second.keymap.reset(
            xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (it->second.keymap) it->second.table = qt::LayoutTable(it->second.keymap.get());
    }
    return it->second;
}

// The code of one press of the key named `keyName` in layout `group` of `layouts`.
int press(const std::string& layouts, const char* keyName, int mods, unsigned group = 0) {
    const Keyboard& kb = keyboard(layouts);
    if (!kb.keymap) {
        ADD_FAILURE() << "no keyboard description for " << layouts;
        return -1;
    }
    xkb_keymap* keymap = kb.keymap.get();
    const xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap, keyName);
    if (keycode == XKB_KEYCODE_INVALID) {
        ADD_FAILURE() << "no key " << keyName << " in " << layouts;
        return -1;
    }
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state{xkb_state_new(keymap),
                                                                 xkb_state_unref};
    auto bit = [&](const char* name) {
        return xkb_mod_mask_t{1} << xkb_keymap_mod_get_index(keymap, name);
    };
    const xkb_mod_mask_t depressed = mods & shift ? bit(XKB_MOD_NAME_SHIFT) : 0;
    const xkb_mod_mask_t locked =
        (mods & caps ? bit(XKB_MOD_NAME_CAPS) : 0) | (mods & numLock ? bit(XKB_MOD_NAME_NUM) : 0);
    xkb_state_update_mask(state.get(), depressed, 0, locked, 0, 0, group);
    const xkb_keysym_t produced = xkb_state_key_get_one_sym(state.get(), keycode);
    return kb.table.code(keycode, group, produced);
}

struct Case {
    const char* layouts;
    const char* keyName;
    int mods;
    int code;
};

void expectCodes(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(press(c.layouts, c.keyName, c.mods), c.code)
            << c.layouts << " " << c.keyName << " mods " << c.mods;
}

TEST(KeyLayouts, TheNumberRowIsTheDigitsWhateverItWrites) {
    expectCodes({
        {"us", "AE01", none, '1'},
        {"us", "AE01", shift, '1'},  // '!'
        {"us", "AE10", none, '0'},
        {"de", "AE10", shift, '0'},  // '=' on German keys stays the 0 key
        {"fr", "AE06", none, '6'},   // '-' on French keys
        {"fr", "AE08", none, '8'},   // '_'
        {"fr", "AE01", none, '1'},   // '&'
        {"fr", "AE10", shift, '0'},
        {"ru", "AE07", shift, '7'},
    });
}

TEST(KeyLayouts, LettersGoByTheLayoutsLatinLetterElseByTheirUsPlace) {
    expectCodes({
        {"us", "AD09", none, key::o},
        {"us", "AD10", caps, key::p},
        {"us", "AD04", shift, key::r},
        {"us", "AD06", shift | caps, key::y},
        {"de", "AB01", none, key::y},  // German swaps Y and Z
        {"de", "AD06", none, 'Z'},
        {"fr", "AD01", none, 'A'},  // AZERTY
        {"fr", "AC01", shift, 'Q'},
        {"fr", "AC10", none, 'M'},
        {"us(dvorak)", "AC02", none, key::o},
        {"us(dvorak)", "AD04", shift, key::p},
        {"us(dvorak)", "AD09", none, key::r},
        {"us(dvorak)", "AD05", caps, key::y},
        // Cyrillic keys keep their US letters.
        {"ru", "AD09", none, key::o},
        {"ru", "AD10", shift, key::p},
        {"ru", "AD04", caps, key::r},
        {"ru", "AD06", shift | caps, key::y},
    });
}

TEST(KeyLayouts, PunctuationGoesByEitherCharacterTheKeyCarries) {
    expectCodes({
        {"us", "AB08", none, key::oemComma},
        {"us", "AB08", shift, key::oemComma},
        {"us", "AB09", shift, key::oemPeriod},
        {"us", "AE11", shift, key::oemMinus},
        {"us", "AE12", none, key::oemPlus},
        {"us", "AE12", shift, key::oemPlus},
        // German: + *, , ;, . :, - _ ; the accent key where US has = is none of the four.
        {"de", "AD12", none, key::oemPlus},
        {"de", "AD12", shift, key::oemPlus},
        {"de", "AB08", shift, key::oemComma},
        {"de", "AB09", shift, key::oemPeriod},
        {"de", "AB10", none, key::oemMinus},
        {"de", "AB10", shift, key::oemMinus},
        {"de", "AE11", none, key::oem2},  // ß ?, where US has -
        {"de", "AE12", none, key::oem8},
        // French: = +, , ?, ; . ; the ) key where US has - is not the minus key.
        {"fr", "AE12", shift, key::oemPlus},
        {"fr", "AB07", none, key::oemComma},
        {"fr", "AB07", shift, key::oemComma},
        {"fr", "AB08", none, key::oemPeriod},
        {"fr", "AB08", shift, key::oemPeriod},
        {"fr", "AB09", none, key::oem1},
        {"fr", "AE11", none, key::oem8},
        // Dvorak moves all four.
        {"us(dvorak)", "AD02", shift, key::oemComma},
        {"us(dvorak)", "AD03", none, key::oemPeriod},
        {"us(dvorak)", "AC11", none, key::oemMinus},
        {"us(dvorak)", "AD12", shift, key::oemPlus},
        {"us(dvorak)", "AD01", none, key::oem7},
        // Russian keeps US places, as the desktop's own Russian layout does: the б and ю keys
        // are comma and full stop, and the key writing . and , is the slash key.
        {"ru", "AB08", none, key::oemComma},
        {"ru", "AB09", shift, key::oemPeriod},
        {"ru", "AB10", none, key::oem2},
        {"ru", "AB10", shift, key::oem2},
        {"ru", "AE11", none, key::oemMinus},
        {"ru", "AE12", shift, key::oemPlus},
    });
}

TEST(KeyLayouts, TheKeypadGoesByNumLockAndHasItsOwnEquals) {
    expectCodes({
        {"us", "KP4", numLock, key::numpad4},
        {"us", "KP6", numLock, key::numpad6},
        {"de", "KP4", numLock | caps, key::numpad4},
        {"ru", "KP6", numLock, key::numpad6},
        {"us", "KP4", none, key::left},
        {"us", "KP6", caps, key::right},
        {"us", "KPEQ", none, key::numpadEqual},
        {"us", "KPEQ", numLock, key::numpadEqual},
        {"us", "KPAD", numLock, key::numpadAdd},
        {"de", "KPSU", none, key::numpadSubtract},
        {"de", "KPDL", numLock, key::numpadDecimal},  // writes ',' on German keys
        // Num Lock leaves the main keyboard alone.
        {"us", "AE12", numLock, key::oemPlus},
        {"ru", "AD09", numLock, key::o},
    });
}

TEST(KeyLayouts, KeysOutsideTheCharacterBlockAreTheSameEverywhere) {
    expectCodes({
        {"us", "RTRN", none, key::enter},
        {"ru", "SPCE", shift, key::space},
        {"fr", "FK01", none, key::f1},
        {"de", "LFSH", none, key::shift},
        {"us", "ESC", none, key::escape},
        {"fr", "KPEN", none, key::enter},
    });
}

TEST(KeyLayouts, EachLayoutOfAKeyboardHasItsOwnCodes) {
    // German first, then US: the layout in use is what the press reports.
    for (const auto& [keyName, german, us] : {
             std::tuple{"AD12", key::oemPlus, key::oem6},
             std::tuple{"AB10", key::oemMinus, key::oem2},
             std::tuple{"AE11", key::oem2, key::oemMinus},
             std::tuple{"AB01", key::y, int('Z')},
         }) {
        EXPECT_EQ(press("de,us", keyName, none, 0), german) << keyName;
        EXPECT_EQ(press("de,us", keyName, shift, 1), us) << keyName;
    }
    // Russian beside US: a layout without Latin letters keeps US places though the other has them.
    EXPECT_EQ(press("us,ru", "AB10", none, 1), key::oem2);
    EXPECT_EQ(press("us,ru", "AD09", shift, 1), key::o);
}

}  // namespace
