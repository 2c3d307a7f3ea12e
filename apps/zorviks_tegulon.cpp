#include <QApplication>

#include "edition2/Program.h"
#include "qt/DesktopServices.h"
#include "qt/DisplayCheck.h"
#include "qt/EventLoopSettings.h"
#include "qt/Host.h"
#include "qt/ResourceCheck.h"

int main(int argc, char** argv) {
    qt::checkResources("ZorviksTegulon");
    qt::keepToTheDisplay();
    qt::settleEventLoop();
    qt::DisplayCheck display("ZorviksTegulon");
    QApplication qapp(argc, argv);
    display.opened();
    tk::Application app;
    qt::Host host(app, {"ZorviksTegulon", "2.00"});
    edition2::Program program(app);
    return host.run(program.form1.form);
}
