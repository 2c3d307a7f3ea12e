// The package on a new machine of the release it was built on: apt installs it with only the
// dependencies it declares, and each program, started as its menu entry starts it and by its
// lower-case name, opens its window on a display outside and paints its game there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "FreshRoot.h"
#include "Game.h"
#include "Screen.h"
#include "Wait.h"
#include "Windows.h"
#include "XSession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using xdriver::Edition;

// A desktop user's PATH on Debian: /usr/games is on it, which is where the package puts the games.
const char* const userPath = "PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games";

struct Installed {
    const char* menuEntry;
    const char* lowerCase;
    Edition edition;
};
const Installed programs[] = {
    {"io.github.tegulon.ZorviksTegulon", "zorvikstegulon", Edition::Two},
    {"io.github.tegulon.Tegulon", "tegulon", Edition::One},
};

// The package to install: TEGULON_DEB, else the one the package test made from the plain build.
fs::path packageToInstall() {
    if (const char* deb = std::getenv("TEGULON_DEB")) return fs::absolute(deb);
    if (std::string(TEGULON_PLAIN_BUILD).empty()) return {};
    for (const auto& entry : fs::directory_iterator(TEGULON_PACKAGE_DIR))
        if (entry.path().filename().string().starts_with("tegulon_") &&
            entry.path().extension() == ".deb")
            return entry.path();
    return {};
}

// The program a menu entry's Exec line starts: its first word.
std::string execOf(const fs::path& desktopEntry) {
    std::ifstream in(desktopEntry);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Exec=")) return line.substr(5, line.find(' ') - 5);
    return {};
}

TEST(FreshInstall, BothProgramsOpenTheirWindowsFromThePackageOnANewMachineOfItsRelease) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: debootstrap, chroot and mounts";
    const fs::path deb = packageToInstall();
    if (deb.empty())
        GTEST_SKIP() << "no package: configure with -DTEGULON_PLAIN_BUILD=<dir> (as tools/test "
                        "does) or name one in TEGULON_DEB (as tools/deb-check does)";
    ASSERT_TRUE(fs::exists(deb)) << deb;
    if (!freshinstall::FreshRoot::mayMount(TEGULON_DEB_CHECK_CACHE))
        GTEST_SKIP() << "root here may not mount file systems (a confined container?)";

    freshinstall::FreshRoot fresh(TEGULON_DEB_CHECK_CACHE, freshinstall::FreshRoot::hostRelease());
    std::string output;
    ASSERT_EQ(fresh.run({"apt-get", "update", "-q"}, {}, "apt-update", 5min, output), 0) << output;
    const auto installedPackages = [&] {
        std::string list;
        fresh.run({"dpkg-query", "-W", "-f=${db:Status-Abbrev}\\n"}, {}, "dpkg-query", 1min, list);
        std::istringstream lines(list);
        int count = 0;
        for (std::string line; std::getline(lines, line);) count += line.starts_with("ii");
        return count;
    };
    const auto before = installedPackages();
    // Recommended packages left out: what Depends names must be enough to play.
    ASSERT_EQ(fresh.run({"apt-get", "install", "-y", "--no-install-recommends", fresh.copyIn(deb)},
                        {"DEBIAN_FRONTEND=noninteractive"}, "apt-install", 10min, output),
              0)
        << output;
    fresh.run({"dpkg-query", "-W", "-f=${Depends}", "tegulon"}, {}, "depends", 1min, output);
    std::cout << deb.filename().string() << ": apt brought in " << installedPackages() - before - 1
              << " packages besides it for its Depends: " << output << "\n";

    xdriver::XSession session;
    const xdriver::Windows windows(session.display());
    for (const Installed& installed : programs) {
        SCOPED_TRACE(installed.menuEntry);
        const std::string program = execOf(fresh.root() / "usr/share/applications" /
                                           (std::string(installed.menuEntry) + ".desktop"));
        ASSERT_FALSE(program.empty()) << "no menu entry, or one with no Exec";
        for (const std::string& name : {program, std::string(installed.lowerCase)})
            EXPECT_EQ(
                fresh.run({"sh", "-c", "command -v " + name}, {userPath}, "which", 10s, output), 0)
                << name << " is not on a user's PATH";

        const auto& expected = xdriver::program(installed.edition);
        xdriver::Process game = fresh.start(
            {program},
            {userPath, "DISPLAY=" + session.displayName(), "XDG_RUNTIME_DIR=/run/user/0"},
            installed.lowerCase);
        const auto window = windows.waitFor({expected.caption, {}}, 30s);
        ASSERT_TRUE(window) << program << " showed no window \"" << expected.caption << "\":\n"
                            << game.output();
        EXPECT_EQ(windows.client(*window).size(), expected.client);
        // The ball may be behind a brick or a label for a moment; it shows within a few seconds.
        EXPECT_TRUE(xdriver::waitUntil(
            [&] {
                return bool(xdriver::findBall(
                    xdriver::grabScreen(session.display(), windows.client(*window))));
            },
            10s))
            << "no ball painted in " << program << "'s window";
        EXPECT_FALSE(game.waitExit(1s)) << program << " ended on its own:\n" << game.output();
        std::cout << program << " (" << installed.lowerCase
                  << " too) from the menu entry: window \"" << expected.caption << "\", client "
                  << windows.client(*window).width() << "x" << windows.client(*window).height()
                  << "\n";
        game.stop();
    }
}

}  // namespace
