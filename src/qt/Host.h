#pragma once

#include <QString>

#include "toolkit/Application.h"

namespace qt {

struct ProgramInfo {
    QString name;     // the program file's name, e.g. "ZorviksTegulon"
    QString version;  // e.g. "2.00"
};

// Shows each toolkit form of one program in a real window and drives its clock. Needs a
// QApplication; the game's rules never reach it.
class Host;

}  // namespace qt
