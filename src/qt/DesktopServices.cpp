#include "DesktopServices.h"

#include <cstdlib>

namespace qt {

void keepToTheDisplay() {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // An accessibility bus named outright would be dialled without asking the session bus.
    unsetenv("AT_SPI_BUS_ADDRESS");
}

}  // namespace qt
