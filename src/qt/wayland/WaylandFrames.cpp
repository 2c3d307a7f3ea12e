#include "qt/wayland/WaylandFrames.h"

#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include <wayland-client.h>
#endif

namespace qt {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

namespace {

// The few messages of xdg-shell and xdg-decoration the question needs, as wayland-scanner would
// write them: each interface's requests up to the last one sent here, and all its events of
// version 1 (an event beyond the table would end the connection).
extern const wl_interface xdgSurfaceInterface;
extern const wl_interface xdgToplevelInterface;
extern const wl_interface toplevelDecorationInterface;

const wl_interface* getXdgSurfaceTypes[] = {&xdgSurfaceInterface, &wl_surface_interface};
const wl_message wmBaseRequests[] = {
    {"destroy", "", nullptr},
    {"create_positioner", "n", nullptr},  // never sent
    {"get_xdg_surface", "no", getXdgSurfaceTypes},
};
const wl_message wmBaseEvents[] = {{"ping", "u", nullptr}};
const wl_interface wmBaseInterface = {"xdg_wm_base", 1, 3, wmBaseRequests, 1, wmBaseEvents};

const wl_interface* getToplevelTypes[] = {&xdgToplevelInterface};
const wl_message xdgSurfaceRequests[] = {
    {"destroy", "", nullptr},
    {"get_toplevel", "n", getToplevelTypes},
};
const wl_message xdgSurfaceEvents[] = {{"configure", "u", nullptr}};
const wl_interface xdgSurfaceInterface = {"xdg_surface",      1, 2,
                                          xdgSurfaceRequests, 1, xdgSurfaceEvents};

const wl_message xdgToplevelRequests[] = {{"destroy", "", nullptr}};
const wl_message xdgToplevelEvents[] = {{"configure", "iia", nullptr}, {"close", "", nullptr}};
const wl_interface xdgToplevelInterface = {"xdg_toplevel",      1, 1,
                                           xdgToplevelRequests, 2, xdgToplevelEvents};

const wl_interface* getDecorationTypes[] = {&toplevelDecorationInterface, &xdgToplevelInterface};
const wl_message decorationManagerRequests[] = {
    {"destroy", "", nullptr},
    {"get_toplevel_decoration", "no", getDecorationTypes},
};
const wl_interface decorationManagerInterface = {"zxdg_decoration_manager_v1", 1, 2,
                                                 decorationManagerRequests,    0, nullptr};

const wl_message toplevelDecorationRequests[] = {
    {"destroy", "", nullptr},
    {"set_mode", "u", nullptr},  // never sent
    {"unset_mode", "", nullptr},
};
const wl_message toplevelDecorationEvents[] = {{"configure", "u", nullptr}};
const wl_interface toplevelDecorationInterface = {
    "zxdg_toplevel_decoration_v1", 1, 3, toplevelDecorationRequests, 1, toplevelDecorationEvents};

constexpr std::uint32_t getXdgSurface = 2, getToplevel = 1, getToplevelDecoration = 1,
                        unsetMode = 2;
constexpr std::uint32_t serverSide = 2;  // zxdg_toplevel_decoration_v1.mode

struct Question {
    wl_compositor* compositor = nullptr;
    wl_proxy* wmBase = nullptr;
    wl_proxy* decorations = nullptr;
    std::uint32_t mode = 0;  // none answered yet
    bool configured = false;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto* q = static_cast<Question*>(data);
    const auto bind = [&](const wl_interface* i) {
        return static_cast<wl_proxy*>(wl_registry_bind(registry, name, i, 1));
    };
    if (!q->compositor && std::strcmp(interface, wl_compositor_interface.name) == 0)
        q->compositor = reinterpret_cast<wl_compositor*>(bind(&wl_compositor_interface));
    else if (!q->wmBase && std::strcmp(interface, wmBaseInterface.name) == 0)
        q->wmBase = bind(&wmBaseInterface);
    else if (!q->decorations && std::strcmp(interface, decorationManagerInterface.name) == 0)
        q->decorations = bind(&decorationManagerInterface);
}

void globalRemoved(void*, wl_registry*, std::uint32_t) {}

void decorationConfigured(void* data, wl_proxy*, std::uint32_t mode) {
    static_cast<Question*>(data)->mode = mode;
}

void surfaceConfigured(void* data, wl_proxy*, std::uint32_t) {
    static_cast<Question*>(data)->configured = true;
}

void destroy(wl_proxy* p) {
    if (p) wl_proxy_destroy(p);
}

// The mode the compositor gives a toplevel that asks for none; 0 when it gives none.
std::uint32_t askTheCompositor() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 0;
    Question q;
    static const wl_registry_listener registryListener{global, globalRemoved};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &q);
    wl_display_roundtrip(display);
    wl_surface* surface = nullptr;
    wl_proxy *xdgSurface = nullptr, *toplevel = nullptr, *decoration = nullptr;
    if (q.compositor && q.wmBase && q.decorations) {
        using Handler = void (*)();
        static const Handler surfaceListener[] = {reinterpret_cast<Handler>(surfaceConfigured)};
        static const Handler decorationListener[] = {
            reinterpret_cast<Handler>(decorationConfigured)};
        surface = wl_compositor_create_surface(q.compositor);
        xdgSurface = wl_proxy_marshal_constructor(q.wmBase, getXdgSurface, &xdgSurfaceInterface,
                                                  nullptr, surface);
        wl_proxy_add_listener(xdgSurface, const_cast<Handler*>(surfaceListener), &q);
        toplevel =
            wl_proxy_marshal_constructor(xdgSurface, getToplevel, &xdgToplevelInterface, nullptr);
        decoration = wl_proxy_marshal_constructor(q.decorations, getToplevelDecoration,
                                                  &toplevelDecorationInterface, nullptr, toplevel);
        wl_proxy_add_listener(decoration, const_cast<Handler*>(decorationListener), &q);
        wl_proxy_marshal(decoration, unsetMode);
        wl_surface_commit(surface);
        for (int i = 0; i < 3 && !q.configured; ++i)
            if (wl_display_roundtrip(display) < 0) break;
    }
    // The compositor ends what the connection held when it closes.
    destroy(decoration);
    destroy(toplevel);
    destroy(xdgSurface);
    destroy(reinterpret_cast<wl_proxy*>(surface));
    destroy(q.decorations);
    destroy(q.wmBase);
    destroy(reinterpret_cast<wl_proxy*>(q.compositor));
    destroy(reinterpret_cast<wl_proxy*>(registry));
    wl_display_disconnect(display);
    return q.configured ? q.mode : 0;
}

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

void leaveFramesToTheCompositor() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strncmp(platform, "wayland", 7) != 0) return;
    // A connection handed over in WAYLAND_SOCKET can be taken only once, and it is Qt's.
    if (isSet("WAYLAND_SOCKET") || isSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")) return;
    const char* shell = std::getenv("QT_WAYLAND_SHELL_INTEGRATION");
    if (shell && *shell && std::strcmp(shell, "xdg-shell") != 0) return;
    if (askTheCompositor() == serverSide) setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 1);
}

#else

void leaveFramesToTheCompositor() {}

#endif

}  // namespace qt
