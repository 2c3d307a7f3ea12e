/*
 * Runs weston as a window on an X session and gives clients the environment that leads to it. The
 * constructor does not wait, so ready() comes before any client or focus(). One socket name ties
 * the parts together: weston's argument, the file ready() polls for and the clients'
 * WAYLAND_DISPLAY.
 */
#include "Weston.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Wait.h"
#include "Windows.h"

namespace xdriver {

namespace {

std::vector<std::string> westonArguments(const XSession& session, const std::string& socket,
                                         WestonOptions options) {
    std::vector<std::string> argv{"weston",       "--backend=x11-backend.so",
                                  "--use-pixman", "--socket=" + socket,
                                  "--width=1024", "--height=768"};
    if (options.still) {
        const auto config = session.tempDir() / "weston.ini";
        // The stream closes with the statement, so weston finds a complete file.
        std::ofstream(config) << "[shell]\nanimation=none\nstartup-animation=none\n"
                                 "focus-animation=none\n";
        argv.push_back("--config=" + config.string());
        argv.push_back("--idle-time=0");
    }
    return argv;
}

}  // namespace

// socket_ must be initialised before process_, whose arguments contain it. The pid separates test
// processes running at once, as in tegulon-menu-4242.
Weston::Weston(const XSession& session, const std::string& name, WestonOptions options)
    : session_(session),
      socket_("tegulon-" + name + "-" + std::to_string(getpid())),
      process_(session.start(westonArguments(session, socket_, options), {}, "weston")) {}

::testing::AssertionResult Weston::ready(std::chrono::milliseconds timeout) {
    const std::filesystem::path runtime = session_.environment().at("XDG_RUNTIME_DIR").value();
    if (waitUntil([&] { return std::filesystem::exists(runtime / socket_); }, timeout))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "weston never made its socket: " << process_.output();
}

// False if the output window does not show within ten seconds or does not get the focus.
bool Weston::focus() const {
    Windows windows{session_.display()};
    const auto output = windows.waitFor({"Weston Compositor - screen0", {}}, 10s);
    return output && windows.focus(*output);
}

Environment Weston::clientEnvironment() const {
    return {{"WAYLAND_DISPLAY", socket_},
            {"XDG_SESSION_TYPE", "wayland"},
            {"DISPLAY", std::nullopt},
            {"QT_QPA_PLATFORM", std::nullopt}};
}

}  // namespace xdriver
