// The list of a new user's commands that tools/fresh runs: how a line reads, when a step passes,
// and that the project's own list tries every tool the README tells a user to run.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "FreshSteps.h"

namespace {

using namespace std::chrono_literals;
using freshinstall::Outcome;
using freshinstall::Step;

// Leaves error with the caller, so a test can check the returned steps and the message of the same
// call.
std::vector<Step> parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return freshinstall::parseSteps(in, error);
}

TEST(FreshSteps, ReadsEachKindOfStep) {
    std::string error;
    const auto steps = parse(
        "# a comment, and a blank line\n\n"
        "root 0 10 $ apt-get update -q && apt-get install -y git\n"
        "player 1 5 \"install them as root with\" $ tools/setup play\n"
        "root window 60 \"Zorvik's Crazy Tegulon\" $ tools/play\n",
        error);
    // Both asserts stop the test here, because the lines below index steps 0 to 2 and would read
    // past the end of a shorter list.
    ASSERT_EQ(error, "");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].user, "root");
    EXPECT_EQ(steps[0].exitCode, 0);
    EXPECT_EQ(steps[0].timeout, 10min);
    EXPECT_EQ(steps[0].command, "apt-get update -q && apt-get install -y git");  // && kept whole
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].exitCode, 1);
    EXPECT_EQ(steps[1].text, "install them as root with");
    EXPECT_EQ(steps[2].exitCode, std::nullopt);
    EXPECT_EQ(steps[2].text, "Zorvik's Crazy Tegulon");  // a quote inside the title's quotes
    EXPECT_EQ(steps[2].command, "tools/play");
}

TEST(FreshSteps, NamesTheLineThatIsNotAStep) {
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"root 0 10 tools/test", "no \" $ \""},
        {"root 0 10 $ ", "no command"},
        {"root 0 $ tools/test", "not <user>"},
        {"root 0 10 20 $ tools/test", "not <user>"},
        {"admin 0 10 $ tools/test", "no such user 'admin'"},
        {"root ok 10 $ tools/test", "not 'ok'"},
        {"root 0 0 $ tools/test", "above 0"},
        {"root 0 ten $ tools/test", "not 'ten'"},
        {"root window 10 $ tools/play", "title in quotes"},
        {"root 1 10 \"unclosed $ tools/play", "unclosed quote"},
        {"root 1 10 \"a\" b $ tools/play", "words after the quote"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto steps = parse(std::string("root 0 1 $ true\n") + c.line + "\n", error);
        EXPECT_TRUE(steps.empty()) << c.line;
        EXPECT_NE(error.find("line 2: "), std::string::npos) << c.line << ": " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.line << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(parse("# nothing but comments\n", error).empty());
    EXPECT_EQ(error, "no steps");
    for (const char* text : {"new machine\nroot 0 1 $ true\n", "root 0 1 $ true\nnew machine\n",
                             "root 0 1 $ true\nnew machine\nnew machine\nroot 0 1 $ true\n"}) {
        EXPECT_TRUE(parse(text, error).empty()) << text;
        EXPECT_NE(error.find("new machine"), std::string::npos) << text << ": " << error;
    }
}

// `new machine` puts the steps after it on a bare machine of their own, and the report shows where.
TEST(FreshSteps, EachNewMachineTakesTheStepsAfterIt) {
    std::string error;
    const auto steps = parse(
        "root 0 1 $ tools/test\n"
        "  new machine  \n"
        "root 0 1 $ tools/play\n"
        "root 0 1 $ tools/test\n",
        error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].machine, 0);
    EXPECT_EQ(steps[1].machine, 1);
    EXPECT_EQ(steps[2].machine, 1);
    const Outcome passed{0, false, "", 1s};
    const std::string table = freshinstall::report(steps, {passed, passed, passed});
    EXPECT_NE(table.find("tools/test\n  -- a new bare machine\n"), std::string::npos) << table;
    EXPECT_NE(table.find("3 of 3 steps passed"), std::string::npos) << table;
}

TEST(FreshSteps, AStepPassesOnItsExitCodeItsTextAndItsWindow) {
    Step exits{"root", 0, "", 10min, "tools/test"};
    Step says{"player", 1, "install them as root", 5min, "tools/setup play"};
    Step window{"root", std::nullopt, "Tegulon", 60min, "tools/play tegulon"};
    // The cases point to the three steps above. Some have two signs of trouble or a misleading
    // good one: exit 0 fails a step that wants 1 even though its text is there, and a window step
    // that ends with 2 before showing anything is reported for the missing window, not for its
    // exit code.
    const struct {
        const Step* step;
        Outcome outcome;
        const char* failure;  // "" for a pass
    } cases[] = {
        {&exits, {0, false, "", 1s}, ""},
        {&exits, {8, false, "", 1s}, "exit 8, not 0"},
        {&exits, {std::nullopt, false, "", 10min}, "still running after 10 min"},
        {&says, {1, false, "...: install them as root with\n", 1s}, ""},
        {&says, {1, false, "sudo: a terminal is required\n", 1s}, "does not say"},
        {&says, {0, false, "install them as root", 1s}, "exit 0, not 1"},
        {&window, {0, true, "", 1s}, ""},
        {&window, {2, false, "cmake failed", 1s}, "no window \"Tegulon\""},
        {&window, {134, true, "", 1s}, "exit 134 once its window was closed"},
        {&window, {std::nullopt, true, "", 1s}, "still running"},
    };
    for (const auto& c : cases) {
        const std::string why = freshinstall::failure(*c.step, c.outcome);
        // A pass needs its own exact comparison: find("") succeeds at position 0 in any string, so
        // the search below would accept every failure message.
        if (*c.failure == 0)
            EXPECT_EQ(why, "") << c.step->command;
        else
            EXPECT_NE(why.find(c.failure), std::string::npos) << c.step->command << ": " << why;
    }
}

TEST(FreshSteps, TheReportNamesEachFailureAndWhatDidNotRun) {
    const std::vector<Step> steps = {
        {"root", 0, "", 10min, "git clone /srv/tegulon.bundle tegulon"},
        {"root", 0, "", 10min, "tools/test"},
        {"root", 0, "", 10min, "tools/package"}};
    // Two outcomes for three steps: the last one counts as not run.
    const std::vector<Outcome> outcomes = {{0, false, "", 1500ms}, {8, false, "", 754'000ms}};
    const std::string report = freshinstall::report(steps, outcomes);
    EXPECT_NE(report.find("ok      0         1.5 s  root   $ git clone"), std::string::npos)
        << report;
    EXPECT_NE(report.find("FAIL    8   12 min 34 s  root   $ tools/test   <- exit 8, not 0"),
              std::string::npos)
        << report;
    // The total is summed in milliseconds before it is cut to seconds: 1500 + 754000 ms is 755.5
    // s, shown as 12 min 35 s.
    EXPECT_NE(report.find("fresh: 1 of 3 steps passed in 12 min 35 s; 1 not run; failed:\n"
                          "  tools/test\n"),
              std::string::npos)
        << report;
}

// The tools a shell line starts: `tools/<name>` at its start (after an optional sudo) or after a
// `;`, `&&` or `|`.
std::set<std::string> toolsStarted(const std::string& line) {
    std::set<std::string> found;
    // True while the next word would be a command. Spaces leave it as it is, so the tool in `&&
    // tools/watch` is still found after the gap.
    bool atStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 5, "sudo ") == 0 && atStart) {
            // Skips four characters and the loop's own step skips the fifth; atStart stays true,
            // so the word after sudo is tested as a command.
            i += 4;
        } else if (atStart && line.compare(i, 6, "tools/") == 0) {
            // The name runs over lower-case letters and hyphens. In "tools/play tegulon" the
            // search starts at 6 and stops at the space, 10, giving "tools/play"; when nothing
            // stops it, npos as the length takes the rest of the line.
            const auto end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", i + 6);
            found.insert(line.substr(i, end == std::string::npos ? end : end - i));
            atStart = false;
        } else if (line[i] == ';' || line[i] == '&' || line[i] == '|') {
            // One character is enough, so `&&` just sets the flag twice.
            atStart = true;
        } else if (line[i] != ' ') {
            atStart = false;
        }
    }
    return found;
}

TEST(FreshSteps, ToolsAreFoundWhereAShellStartsThem) {
    EXPECT_EQ(toolsStarted("tools/play tegulon"), std::set<std::string>{"tools/play"});
    EXPECT_EQ(toolsStarted("sudo tools/deb-check   # as root"),
              std::set<std::string>{"tools/deb-check"});
    // The tool is started twice here, but the set holds it once.
    EXPECT_EQ(toolsStarted("tools/watch --list | grep x && tools/watch 'Ways/*'"),
              std::set<std::string>{"tools/watch"});
    EXPECT_EQ(toolsStarted("tools/render-icons && git diff; tools/bench"),
              (std::set<std::string>{"tools/bench", "tools/render-icons"}));
    EXPECT_TRUE(toolsStarted("cmake --build build  # see tools/test").empty());
}

// Every tool the README's sh blocks start is tried by a step of the project's list.
TEST(FreshSteps, TheProjectsListTriesEveryToolTheReadmeNames) {
    std::ifstream listFile(TEGULON_SOURCE_DIR "/tools/fresh.steps");
    std::string error;
    const auto steps = freshinstall::parseSteps(listFile, error);
    ASSERT_EQ(error, "");
    std::set<std::string> tried;
    for (const auto& step : steps) tried.merge(toolsStarted(step.command));

    std::ifstream readme(TEGULON_SOURCE_DIR "/README.md");
    bool inShell = false;
    std::set<std::string> named;
    // Any fence line sets the flag afresh: only an exact "```sh" turns it on, so a closing fence
    // or a block in another language turns it off.
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("```"))
            inShell = line == "```sh";
        else if (inShell)
            named.merge(toolsStarted(line.substr(0, line.find('#'))));
    }
    // Without this, a README whose blocks yield no tool would pass, as the loop below would have
    // nothing to check.
    EXPECT_FALSE(named.empty()) << "no tools/ command found in the README's sh blocks";
    // The check runs one way: the list may try tools that the README does not name.
    for (const auto& tool : named)
        EXPECT_TRUE(tried.count(tool)) << tool << " is in the README but not in tools/fresh.steps";
}

}  // namespace
