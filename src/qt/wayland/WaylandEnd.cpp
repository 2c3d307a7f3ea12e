#include "qt/wayland/WaylandEnd.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qt {

namespace {

// Runs first in ~QGuiApplication, after QApplication has deleted the widgets and before the
// platform (the Wayland connection and its threads) is taken down.
void endBeforeTheDisplay() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check that exit would run: Qt's platform is still whole, and all it holds is
    // reachable.
    __lsan_do_leak_check();
#endif
    _exit(0);
}

const QCoreApplication* armedFor = nullptr;  // a test may make one application after another

void arm() {
    if (armedFor == QCoreApplication::instance()) return;
    armedFor = QCoreApplication::instance();
    qAddPostRoutine(endBeforeTheDisplay);
}

}  // namespace

void armWaylandEnd() {
    arm();
}

}  // namespace qt

namespace {

// With every application, so that a window closed before its first paint ends as well.
void armWithTheApplication() {
    qt::armWaylandEnd();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(armWithTheApplication)
