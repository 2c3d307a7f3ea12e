// Edition 2 under cage, a kiosk compositor that maximises every window whatever it asks (as
// phones do), on wlroots' headless backend, seen through grim. The game turns the maximise back
// once, takes it when cage insists, and plays at cage's size: the screen beyond the field is the
// form's background, never what the compositor had there before. cage refuses to run as root, so
// it runs as nobody here, with a runtime directory of its own.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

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

// The client area's corner on cage's screen: Qt's own title bar on Wayland puts a border of 3
// pixels and a caption bar of 30 around it, and cage puts the window at the screen's corner.
constexpr QPoint clientAt(3, 30);

class UnderCage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("cage") || !onPath("grim")) GTEST_SKIP() << "cage or grim is not installed";
        const passwd* nobody = getpwnam("nobody");
        const group* nogroup = getgrnam("nogroup");
        if (geteuid() != 0 || !nobody || !nogroup) GTEST_SKIP() << "needs root to run as nobody";
        char dir[] = "/tmp/tegulon-cage-XXXXXX";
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
        cage.emplace(session.start(
            {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", "cage", "--",
             "env", "QT_QPA_PLATFORM=wayland", "XDG_SESSION_TYPE=wayland", "WAYLAND_DEBUG=client",
             "ASAN_OPTIONS=" + asan, game.string()},
            env, "cage"));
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

TEST_F(UnderCage, TurnsTheMaximiseBackOnceThenPlaysAtCagesSizePaintedWhole) {
    // Maximised by cage, turned back once, maximised again: then it is left so.
    ASSERT_TRUE(waitUntil([&] { return count(cage->output(), "unset_maximized()") >= 1; }, 30s))
        << cage->output();
    std::optional<QImage> seen;
    const auto filled = [&] {
        seen = screen();
        if (!seen) return false;
        const QImage client = seen->copy(QRect(clientAt, seen->size()));
        const QRgb background = client.pixel(10, 10);
        return field::wallIs(client, field::yellow) &&
               client.pixel(seen->width() - 20, seen->height() - 60) == background &&
               client.pixel(900, 300) == background && client.pixel(300, 620) == background;
    };
    EXPECT_TRUE(waitUntil(filled, 20s, 200ms)) << "the screen beyond the field is not the form's";
    if (seen) saveShot(*seen, "cage");
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(count(cage->output(), "unset_maximized()"), 1) << "it fights cage";
    EXPECT_TRUE(cage->running()) << cage->output();
}

}  // namespace
