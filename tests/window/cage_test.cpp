// Edition 2 under cage, a kiosk compositor that maximises every window whatever it asks (as
// phones do), on wlroots' headless backend, seen through grim. The game turns the maximise back
// once, takes it when cage insists, and plays at cage's size: the screen beyond the field is the
// form's background, never black nor what the compositor had there before. cage refuses to run as
// root, so it runs as nobody here, with a runtime directory of its own.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Driver.h"

namespace {

using namespace xdriver;
namespace fs = std::filesystem;

bool onPath(const char* program) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// What the program and cage said of the window's size and state, from the WAYLAND_DEBUG trace.
std::string sizeTrace(const std::string& output) {
    std::istringstream in(output);
    std::string line, trace;
    while (std::getline(in, line))
        if (const auto m = parseTraceLine(line);
            m && (m->interface == "xdg_toplevel" || m->name == "create_buffer"))
            trace += line + "\n";
    return trace;
}

// The client area's corner on cage's screen: Qt's own title bar on Wayland puts a border of 3
// pixels and a caption bar of 30 around it, and cage puts the window at the screen's corner.
constexpr QPoint clientAt(3, 30);

// The first point of cage's screen beyond edition 2's 659 x 548 field, on a grid of 8 pixels,
// that is not as a window painted whole has it: the client area in the form's background (the
// field's bare corner's colour), Qt's title bar and borders across the whole width, never cage's
// black. The caption's row itself (its text and buttons) is passed over.
std::optional<QPoint> unpaintedBeyondTheField(const QImage& screen) {
    const QRgb background = screen.pixel(clientAt + QPoint(10, 10));
    const QRect field(clientAt, QSize(659, 548));
    const auto at = [&](int x, int y) -> std::optional<QPoint> {
        const QPoint p(x, y);
        if (field.contains(p)) return std::nullopt;
        const bool caption = y >= 3 && y < clientAt.y() && x >= 3 && x < screen.width() - 3;
        if (caption) return std::nullopt;
        const bool client =
            y >= clientAt.y() && y < screen.height() - 3 && x >= 3 && x < screen.width() - 3;
        const QRgb seen = screen.pixel(p);
        if (client ? seen != background : qGray(seen) == 0) return p;
        return std::nullopt;
    };
    for (int y = 0; y < screen.height(); y += 8)
        for (int x = 0; x < screen.width(); x += 8)
            if (auto p = at(x, y)) return p;
    for (int x = 0; x < screen.width(); x += 8)  // the bottom border
        if (auto p = at(x, screen.height() - 1)) return p;
    for (int y = 0; y < screen.height(); y += 8)  // the right one
        if (auto p = at(screen.width() - 1, y)) return p;
    return std::nullopt;
}

class UnderCage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("cage") || !onPath("grim")) GTEST_SKIP() << "cage or grim is not installed";
        const passwd* nobody = getpwnam("nobody");
        const group* nogroup = getgrnam("nogroup");
        if (geteuid() != 0 || !nobody || !nogroup) GTEST_SKIP() << "needs root to run as nobody";
        // Outside /tmp, which cage may get a private one of (below).
        char dir[] = "/var/tmp/tegulon-cage-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        runtime = dir;
        ASSERT_EQ(chown(dir, nobody->pw_uid, nogroup->gr_gid), 0);
        // The game runs as nobody too, who may not reach the build tree (a checkout in a private
        // folder): a copy of the program beside its runtime directory.
        const fs::path game = runtime / "ZorviksTegulon";
        fs::copy_file(program(Edition::Two).path, game);
        fs::permissions(game, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        const Environment env{{"XDG_RUNTIME_DIR", runtime.string()},
                              {"HOME", runtime.string()},
                              {"WLR_BACKENDS", "headless"},
                              {"WLR_RENDERER", "pixman"},
                              {"WLR_HEADLESS_OUTPUTS", "1"},
                              {"WLR_LIBINPUT_NO_DEVICES", "1"},
                              {"DISPLAY", std::nullopt},
                              {"QT_QPA_PLATFORM", std::nullopt}};
        std::string asan = session.environment()["ASAN_OPTIONS"].value_or("");
        if (!asan.empty()) asan += ":fast_unwind_on_malloc=0";
        std::vector<std::string> argv{"setpriv",
                                      "--reuid=nobody",
                                      "--regid=nogroup",
                                      "--clear-groups",
                                      "--",
                                      "cage",
                                      "--",
                                      "env",
                                      "QT_QPA_PLATFORM=wayland",
                                      "XDG_SESSION_TYPE=wayland",
                                      "WAYLAND_DEBUG=client",
                                      "ASAN_OPTIONS=" + asan,
                                      game.string()};
        // cage will not start without its XWayland, which takes the first free X display of 0
        // to 32 (a lock file in /tmp, an abstract socket): on a machine running many X servers
        // (the tests' own Xvfbs in parallel) none may be free. Where it may, cage gets a /tmp and
        // a network namespace of its own, where all are.
        const std::vector<std::string> own{"unshare",
                                           "--mount",
                                           "--net",
                                           "--",
                                           "sh",
                                           "-c",
                                           "mount -t tmpfs -o mode=1777 tmpfs /tmp && "
                                           "mkdir -m 1777 /tmp/.X11-unix && exec \"$@\"",
                                           "sh"};
        if (session.start({"unshare", "--mount", "--net", "true"}, {}, "unshare").waitExit(10s) ==
            0)
            argv.insert(argv.begin(), own.begin(), own.end());
        cage.emplace(session.start(argv, env, "cage"));
    }

    void TearDown() override {
        cage.reset();
        if (!runtime.empty()) fs::remove_all(runtime);
    }

    // cage's whole screen, as grim reads it.
    std::optional<QImage> screen() {
        const fs::path shot = runtime / "screen.png";
        fs::remove(shot);
        Process grim = session.start(
            {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", "grim",
             shot.string()},
            {{"XDG_RUNTIME_DIR", runtime.string()}, {"WAYLAND_DISPLAY", "wayland-0"}}, "grim");
        if (grim.waitExit(10s) != 0) return std::nullopt;
        QImage image(QString::fromStdString(shot.string()));
        if (image.isNull()) return std::nullopt;
        return image.convertToFormat(QImage::Format_RGB32);
    }

    XSession session{{.windowManager = WindowManager::Bare}};
    fs::path runtime;
    std::optional<Process> cage;
};

// Maximised by cage, turned back once, maximised again: then it is left so, and takes cage's size
// (its buffers are the screen's 1280 x 720), the field painted in its corner and the rest of the
// screen in the form's background.
TEST_F(UnderCage, TurnsTheMaximiseBackOnceThenPlaysAtCagesSizePaintedWhole) {
    ASSERT_TRUE(waitUntil([&] { return count(cage->output(), "unset_maximized()") >= 1; }, 30s))
        << cage->output();
    EXPECT_TRUE(waitUntil(
        [&] { return cage->output().find(", 0, 1280, 720, 5120, 0)") != std::string::npos; }, 20s))
        << "no buffer at cage's size:\n"
        << sizeTrace(cage->output());
    std::optional<QImage> seen;
    std::optional<QPoint> unpainted;
    const bool whole = waitUntil(
        [&] {
            seen = screen();
            if (!seen || !field::wallIs(seen->copy(QRect(clientAt, seen->size())), field::yellow))
                return false;
            unpainted = unpaintedBeyondTheField(*seen);
            return !unpainted;
        },
        20s, 200ms);
    std::string at;
    if (unpainted)
        at = " at " + std::to_string(unpainted->x()) + ", " + std::to_string(unpainted->y()) +
             " (" + QColor(seen->pixel(*unpainted)).name().toStdString() + ")";
    EXPECT_TRUE(whole) << (unpainted ? "the screen beyond the field is not the form's" + at
                                     : std::string("the field is not painted"))
                       << "\n"
                       << sizeTrace(cage->output());
    if (seen) saveShot(*seen, "cage");
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(count(cage->output(), "unset_maximized()"), 1) << "it fights cage";
    EXPECT_TRUE(cage->running()) << cage->output();
}

}  // namespace
