#pragma once

#include <memory>

#include "qt/run/RuntimeDir.h"

namespace qt {

// Watches a program open its display, so that a player without a usable one reads one line that
// says what is wrong and what to set, and the program ends with exit code 1: no abort, no core
// file, and no window that shows nothing.
//
//     qt::DisplayCheck check("ZorviksTegulon");
//     QApplication qapp(argc, argv);
//     check.opened();
//
// While QApplication connects, Qt's own messages are held back: when no platform can reach a
// display, Qt's several lines and its abort give way to the one line. Any other failure there
// (a platform asked for that is not installed, say) stays Qt's to report, as it would without
// the check. Once the display is open the held messages are passed on in order. In a session
// without XDG_RUNTIME_DIR the check names a private folder for QApplication (RuntimeDir.h).
//
// A display whose server dies later ends the program with Qt's one line and exit code 1, whichever
// of the program's connections notices first: a write to the dead server's socket fails, and does
// not end the program with SIGPIPE.
class DisplayCheck {
public:
    explicit DisplayCheck(const char* program);
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // QApplication is made: passes on what was held, then makes sure the screen can be painted
    // on. A screen whose pixels Qt cannot draw (8-bit colour maps, for one) ends the program here
    // with one line.
    void opened();

    struct Watch;

private:
    RuntimeDirStandIn runtimeDir_;
    std::unique_ptr<Watch> watch_;
};

}  // namespace qt
