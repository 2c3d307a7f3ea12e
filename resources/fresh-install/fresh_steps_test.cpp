// The list of a new user's commands that tools/fresh runs: how a line reads, when a step passes,
// and that the project's own list tries every tool the README tells a user to run.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "FreshSteps.h"

namespace {

using namespace std::chrono_literals;
using freshinstall::Outcome;
using freshinstall::Step;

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
}

TEST(FreshSteps, AStepPassesOnItsExitCodeItsTextAndItsWindow) {
    Step exits{"root", 0, "", 10min, "tools/test"};
    Step says{"player", 1, "install them as root", 5min, "tools/setup play"};
    Step window{"root", std::nullopt, "Tegulon", 60min, "tools/play tegulon"};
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
    const std::vector<Outcome> outcomes = {{0, false, "", 1500ms}, {8, false, "", 754'000ms}};
    const std::string report = freshinstall::report(steps, outcomes);
    EXPECT_NE(report.find("ok      0         1.5 s  root   $ git clone"), std::string::npos)
        << report;
    EXPECT_NE(report.find("FAIL    8   12 min 34 s  root   $ tools/test   <- exit 8, not 0"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("fresh: 1 of 3 steps passed in 12 min 35 s; 1 not run; failed:\n"
                          "  tools/test\n"),
              std::string::npos)
        << report;
}

// Every `tools/...` command at the start of a line in the README's sh blocks is tried by a step.
TEST(FreshSteps, TheProjectsListTriesEveryToolTheReadmeNames) {
    std::ifstream listFile(TEGULON_SOURCE_DIR "/tools/fresh.steps");
    std::string error;
    const auto steps = freshinstall::parseSteps(listFile, error);
    ASSERT_EQ(error, "");
    std::set<std::string> tried;
    const std::regex tool(R"((?:^|[;&|] *)(tools/[a-z-]+))");
    for (const auto& step : steps)
        for (std::sregex_iterator it(step.command.begin(), step.command.end(), tool), end;
             it != end; ++it)
            tried.insert((*it)[1]);

    std::ifstream readme(TEGULON_SOURCE_DIR "/README.md");
    bool inShell = false;
    int named = 0;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("```")) {
            inShell = line == "```sh";
            continue;
        }
        std::smatch match;
        if (inShell &&
            std::regex_search(line, match, std::regex(R"(^(?:sudo )?(tools/[a-z-]+))"))) {
            ++named;
            EXPECT_TRUE(tried.count(match[1]))
                << match[1] << " is in the README but not in tools/fresh.steps";
        }
    }
    EXPECT_GT(named, 0) << "no tools/ command found in the README's sh blocks";
}

}  // namespace
