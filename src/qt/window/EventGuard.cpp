#include "qt/window/EventGuard.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace qt {

void fatal(std::string_view what) {
    const QByteArray name = QCoreApplication::applicationName().toLocal8Bit();
    std::fprintf(stderr, "%s: %.*s\n", name.isEmpty() ? "tegulon" : name.constData(),
                 int(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace qt
