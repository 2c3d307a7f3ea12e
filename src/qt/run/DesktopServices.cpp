#include "qt/run/DesktopServices.h"

#include <QDir>
#include <QLibraryInfo>
#include <cstdlib>

namespace qt {

namespace {

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool waylandPluginInstalled() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

}  // namespace

void keepToTheDisplay() {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // An accessibility bus named outright would be dialled without asking the session bus.
    unsetenv("AT_SPI_BUS_ADDRESS");
}

std::string platformFor(const DesktopOffer& offer) {
    if (offer.waylandDisplay && offer.waylandPlugin)
        return offer.x11Display ? "wayland;xcb" : "wayland";
    // A compositor without Qt's Wayland platform is reached through XWayland, or not at all: then
    // it is the X display that is missing, and that is what the player is told.
    if (offer.x11Display || offer.waylandDisplay) return "xcb";
    return "";  // no display at all: Qt's own choice, and its own complaint
}

void choosePlatform() {
    if (isSet("QT_QPA_PLATFORM")) return;
    const std::string platform = platformFor({.waylandDisplay = isSet("WAYLAND_DISPLAY"),
                                              .x11Display = isSet("DISPLAY"),
                                              .waylandPlugin = waylandPluginInstalled()});
    if (!platform.empty()) setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

}  // namespace qt
