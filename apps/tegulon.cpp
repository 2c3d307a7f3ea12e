/*
 * Sets up the toolkit application, its Qt host and a single form, and exits with whatever the
 * host's run returns.
 */
#include <QApplication>

#include "edition1/Form1.h"
#include "qt/run/DesktopServices.h"
#include "qt/run/DisplayCheck.h"
#include "qt/run/EventLoopSettings.h"
#include "qt/run/Host.h"
#include "qt/run/ResourceCheck.h"

int main(int argc, char** argv) {
    qt::checkResources("Tegulon");
    qt::keepToTheDisplay();
    qt::settleEventLoop();
    // Built before QApplication; opened() is reached only once that constructor has returned.
    qt::DisplayCheck display("Tegulon");
    QApplication qapp(argc, argv);
    display.opened();
    tk::Application app;
    qt::Host host(app, {"Tegulon", "1.00"});
    edition1::Form1 form1(app);
    return host.run(form1.form);
}
