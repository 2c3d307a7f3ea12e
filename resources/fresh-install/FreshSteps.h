#pragma once

#include <chrono>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace freshinstall {

// One command a new user types, as tools/fresh.steps lists it:
//   <user> <expect> <minutes> ["text"] $ <command>
// user: root, or player (a user with sudo installed but no right to use it); expect: the exit
// code, or `window`: the command opens a window with the title in quotes, which is then closed and
// must end it with 0. For an exit code, the quoted text is one its output must contain.
// A line `new machine` starts the steps after it on another bare machine, as new as the first.
struct Step {
    std::string user;
    std::optional<int> exitCode;  // nullopt: a window step
    std::string text;             // the window's title, or what the output must say
    std::chrono::minutes timeout{};
    std::string command;
    int line = 0;
    int machine = 0;  // which bare machine it runs on, from 0
};

// The steps of a list, or the first line that is not one (error names it, with its number).
std::vector<Step> parseSteps(std::istream& in, std::string& error);

// What happened when a step ran.
struct Outcome {
    std::optional<int> exitCode;  // nullopt: still running at its time limit
    bool windowShown = false;     // for a window step
    std::string output;
    std::chrono::milliseconds took{};
};

// Why the outcome fails the step; empty when it passes.
std::string failure(const Step& step, const Outcome& outcome);

// "4 min 07 s", "12.3 s".
std::string duration(std::chrono::milliseconds took);

// The closing table: one line a step (verdict, exit code, time, user, command), then the verdict
// of the whole run naming each step that failed.
std::string report(const std::vector<Step>& steps, const std::vector<Outcome>& outcomes);

}  // namespace freshinstall
