// The releases a fresh root is made of: what a new machine of each has in its sources, how
// debootstrap is asked for one it has no script of, and which release a machine says it runs.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Release.h"

namespace {

namespace fs = std::filesystem;
using freshinstall::releaseNamed;

TEST(Release, ANewMachineHasItsPointReleasesAndSecurityUpdates) {
    EXPECT_EQ(releaseNamed("trixie")->sources("http://m/debian"),
              "deb http://m/debian trixie main\n"
              "deb http://m/debian trixie-updates main\n"
              "deb http://deb.debian.org/debian-security trixie-security main\n");
    // Testing has no point releases, and its Release file expires.
    const auto testing = releaseNamed("forky");
    EXPECT_EQ(testing->sources("http://m/debian"),
              "deb http://m/debian forky main\n"
              "deb http://deb.debian.org/debian-security forky-security main\n");
    EXPECT_NE(testing->aptSettings(), "");
    EXPECT_EQ(releaseNamed("bookworm")->aptSettings(), "");
    EXPECT_FALSE(releaseNamed("sid"));
}

// Debian 12's debootstrap has no script for a testing named after it: testing shares unstable's.
TEST(Release, TestingNewerThanDebootstrapIsMadeWithUnstablesScript) {
    const fs::path scripts = fs::path(testing::TempDir()) / "scripts";
    fs::create_directories(scripts);
    std::ofstream(scripts / "trixie");
    EXPECT_EQ(releaseNamed("forky")->debootstrapScript(scripts), scripts / "sid");
    std::ofstream(scripts / "forky");
    EXPECT_EQ(releaseNamed("forky")->debootstrapScript(scripts), scripts / "forky");
    EXPECT_EQ(releaseNamed("trixie")->debootstrapScript(scripts), scripts / "trixie");
    fs::remove_all(scripts);
}

TEST(Release, TheMachinesOwnFromOsRelease) {
    const struct {
        const char* text;
        const char* codename;  // nullptr: none known
    } cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 13 (trixie)\"\nVERSION_CODENAME=trixie\n", "trixie"},
        {"VERSION_CODENAME=\"bookworm\"\n", "bookworm"},
        {"PRETTY_NAME=\"Debian GNU/Linux forky/sid\"\nVERSION_CODENAME=forky\n", "forky"},
        {"VERSION_CODENAME=jammy\n", nullptr},
        {"NAME=\"Debian GNU/Linux\"\n", nullptr},
    };
    for (const auto& c : cases) {
        std::istringstream text(c.text);
        const auto release = freshinstall::releaseOf(text);
        if (c.codename)
            EXPECT_EQ(release ? release->codename : "", c.codename) << c.text;
        else
            EXPECT_FALSE(release) << c.text;
    }
}

}  // namespace
