/*
 * Runs edition 2 on the Qt host, handing it the form1 that Program owns.
 */
#include <QApplication>

#include "edition2/Program.h"
#include "qt/run/DesktopServices.h"
#include "qt/run/DisplayCheck.h"
#include "qt/run/EventLoopSettings.h"
#include "qt/run/Host.h"
#include "qt/run/ResourceCheck.h"

int main(int argc, char** argv) {
    qt::checkResources("ZorviksTegulon");
    qt::keepToTheDisplay();
    qt::settleEventLoop();
    qt::DisplayCheck display("ZorviksTegulon");
    QApplication qapp(argc, argv);
    display.opened();
    tk::Application app;
    qt::Host host(app, {"ZorviksTegulon", "2.00"});
    // Declared last, so it is destroyed first, while the host and the app it was given still
    // exist.
    edition2::Program program(app);
    return host.run(program.form1.form);
}
