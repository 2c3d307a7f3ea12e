// A machine short of what the programs need at start: too little memory, too few file descriptors,
// no thread to be had, an X server with every connection taken. Each program says in one line
// what is short and ends with exit code 1: no window, no hang, no abort or crash, no warnings.
//
// The limits are the shell's (ulimit), set for the program alone. The plain build is the one run:
// the sanitizers' shadow memory cannot be mapped under a limit on the address space.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Driver.h"
#include "PlainBuild.h"

// After GoogleTest and Qt, whose names Xlib's macros (None, Bool, Status) would otherwise rewrite.
#include <X11/Xlib.h>

namespace {

using namespace xdriver;

constexpr const char* noPlainBuild =
    "no plain build named (configure with -DTEGULON_PLAIN_BUILD=<dir>, as tools/test does): "
    "a sanitizer build cannot run under a limit on its address space";

// Runs `program` under the shell's `limits` and checks the one line and the exit code.
void expectOneLine(XSession& session, const std::string& program, const std::string& limits,
                   const std::string& says) {
    SCOPED_TRACE(program + " under '" + limits + "'");
    // No core file either way: a crash shows as its signal in the exit code.
    Process p =
        session.start({"/bin/sh", "-c", "ulimit -c 0; " + limits + "; exec \"$0\"", program});
    const std::optional<int> code = p.waitExit(60s);
    ASSERT_TRUE(code) << "still running: " << p.output();
    const std::string out = p.output();
    EXPECT_EQ(*code, 1) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find(says), std::string::npos) << out;
}

TEST(ShortOfResources, EachProgramSaysInOneLineWhatIsShortAndExitsWithOne) {
    if (!plainProgram(Edition::Two)) GTEST_SKIP() << noPlainBuild;
    XSession session({.windowManager = WindowManager::Bare});
    const struct {
        const char* limits;
        const char* says;
    } cases[] = {
        // Once a black window that ignored the close, once a crash in fontconfig.
        {"ulimit -v 100000", "too little memory: the address space is limited to 98 MB"},
        {"ulimit -v 104500", "too little memory"},
        {"ulimit -n 5", "too few file descriptors: at most 5 open files"},
        // Room for the program, none for a thread's stack of that size.
        {"ulimit -v 140000; ulimit -s 60000", "cannot start a thread"},
    };
    for (const auto& c : cases)
        for (Edition e : {Edition::Two, Edition::One})
            expectOneLine(session, *plainProgram(e), c.limits, c.says);
    const Windows windows(session.display());
    for (Edition e : {Edition::Two, Edition::One})
        EXPECT_TRUE(windows.find({program(e).caption, {}}, false).empty()) << "a window was made";
}

// A soft limit below the need, with room under the hard one, is raised: the game plays.
TEST(ShortOfResources, SoftLimitsBelowTheNeedAreRaisedAndTheGamePlays) {
    if (!plainProgram(Edition::Two)) GTEST_SKIP() << noPlainBuild;
    XSession session;
    Game game{session,
              Edition::Two,
              {},
              1,
              {.wrapper = {"/bin/sh", "-c", "ulimit -S -v 100000; ulimit -S -n 5; exec \"$0\""},
               .path = *plainProgram(Edition::Two)}};
    for (int x : {150, 450}) {
        game.point(x, field::paddleRow2);
        EXPECT_TRUE(game.waitForPaddle(field::paddleRow2, x)) << "the paddle under x = " << x;
    }
    EXPECT_TRUE(game.process().running());
}

// The server answers and refuses: its reason is the player's to read, not "no display answers".
TEST(ShortOfResources, AServerWithEveryConnectionTakenIsNamedAsRefusing) {
    if (!plainProgram(Edition::Two)) GTEST_SKIP() << noPlainBuild;
    XSession session({.windowManager = WindowManager::Bare});
    std::vector<Display*> taken;
    const std::string name = session.displayName();
    while (taken.size() < 4096)
        if (Display* d = XOpenDisplay(name.c_str()))
            taken.push_back(d);
        else
            break;
    ASSERT_LT(taken.size(), 4096u) << "the server took every connection asked for";
    for (Edition e : {Edition::Two, Edition::One})
        expectOneLine(session, *plainProgram(e), "true",
                      "the X display '" + name +
                          "' refused the connection: Maximum number of clients reached");
    for (Display* d : taken) XCloseDisplay(d);
}

}  // namespace
