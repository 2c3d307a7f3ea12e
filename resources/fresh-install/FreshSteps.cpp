#include "FreshSteps.h"

#include <cstdio>
#include <sstream>

namespace freshinstall {

namespace {

bool knownUser(const std::string& user) {
    return user == "root" || user == "player";
}

// Strips spaces and tabs only. Once a first kept character is found a last one exists too, so the
// length cannot underflow: "  ab " has them at 2 and 3, giving length 2.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The head of a step, before its "$ ": the fields and the quoted text, if any.
bool parseHead(const std::string& head, Step& step, std::string& why) {
    // The quoted text is cut out before the fields are split, so it may hold spaces. There is no
    // escape for a quote: the second one ends the text, and a third is refused as words after it.
    std::string fields = head, quoted;
    if (const auto open = head.find('"'); open != std::string::npos) {
        const auto close = head.find('"', open + 1);
        if (close == std::string::npos) return why = "an unclosed quote", false;
        if (!trimmed(head.substr(close + 1)).empty()) return why = "words after the quote", false;
        fields = head.substr(0, open);
        quoted = head.substr(open + 1, close - open - 1);
    }
    std::istringstream words(fields);
    std::string user, expect, minutes, more;
    if (!(words >> user >> expect >> minutes) || (words >> more))
        return why = "not <user> <expect> <minutes> [\"text\"] $ <command>", false;
    if (!knownUser(user)) return why = "no such user '" + user + "' (root or player)", false;
    if (expect == "window") {
        if (quoted.empty()) return why = "a window step names its window's title in quotes", false;
    } else if (expect.find_first_not_of("0123456789") == std::string::npos && expect.size() <= 3) {
        // At most three digits reach stoi, so it cannot throw. A window step leaves exitCode
        // unset, which is how failure() tells the two kinds apart.
        step.exitCode = std::stoi(expect);
    } else {
        return why = "expect is an exit code or `window`, not '" + expect + "'", false;
    }
    // Length and digits are tested before stoi runs, so the range is 1 to 9999.
    if (minutes.empty() || minutes.size() > 4 ||
        minutes.find_first_not_of("0123456789") != std::string::npos || std::stoi(minutes) == 0)
        return why = "minutes is a whole number above 0, not '" + minutes + "'", false;
    step.user = user;
    step.text = quoted;
    step.timeout = std::chrono::minutes(std::stoi(minutes));
    return true;
}

}  // namespace

std::vector<Step> parseSteps(std::istream& in, std::string& error) {
    std::vector<Step> steps;
    int number = 0, machine = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string bare = trimmed(line);
        if (bare.empty() || bare.starts_with('#')) continue;
        if (bare == "new machine") {
            if (steps.empty() || steps.back().machine != machine) {
                error = "line " + std::to_string(number) +
                        ": a new machine before any step of the last";
                return {};
            }
            ++machine;
            continue;
        }
        Step step;
        step.line = number;
        step.machine = machine;
        std::string why;
        const auto dollar = line.find(" $ ");
        if (dollar == std::string::npos) {
            why = "no \" $ \" before the command";
        } else if (parseHead(line.substr(0, dollar), step, why)) {
            step.command = trimmed(line.substr(dollar + 3));
            if (step.command.empty()) why = "no command after \"$ \"";
        }
        if (!why.empty()) {
            error = "line " + std::to_string(number) + ": " + why + ": " + line;
            return {};
        }
        steps.push_back(step);
    }
    if (steps.empty() || steps.back().machine != machine) {
        error = steps.empty() ? "no steps" : "a new machine with no steps at the end";
        return {};
    }
    return steps;
}

std::string failure(const Step& step, const Outcome& outcome) {
    // An unset exit code means the step ran out of time. Testing it first makes the dereferences
    // below valid.
    if (!outcome.exitCode)
        return "still running after " + std::to_string(step.timeout.count()) + " min";
    if (!step.exitCode) {
        if (!outcome.windowShown) return "no window \"" + step.text + "\"";
        if (*outcome.exitCode != 0)
            return "exit " + std::to_string(*outcome.exitCode) + " once its window was closed";
        return {};
    }
    if (*outcome.exitCode != *step.exitCode)
        return "exit " + std::to_string(*outcome.exitCode) + ", not " +
               std::to_string(*step.exitCode);
    // Reached only with the expected exit code; a step without text passes here.
    if (!step.text.empty() && outcome.output.find(step.text) == std::string::npos)
        return "its output does not say \"" + step.text + "\"";
    return {};
}

std::string duration(std::chrono::milliseconds took) {
    char text[32];
    const long long ms = took.count();
    // Whole seconds are cut, not rounded, from a minute up: 125400 ms gives "2 min 05 s".
    if (ms < 60'000)
        std::snprintf(text, sizeof text, "%.1f s", double(ms) / 1000);
    else
        std::snprintf(text, sizeof text, "%lld min %02lld s", ms / 60'000, ms / 1000 % 60);
    return text;
}

std::string report(const std::vector<Step>& steps, const std::vector<Outcome>& outcomes) {
    std::ostringstream out;
    std::vector<std::string> failed;
    std::chrono::milliseconds total{};
    for (std::size_t i = 0; i < outcomes.size() && i < steps.size(); ++i) {
        const Step& step = steps[i];
        const Outcome& outcome = outcomes[i];
        if (i > 0 && step.machine != steps[i - 1].machine) out << "  -- a new bare machine\n";
        const std::string why = failure(step, outcome);
        const std::string code = outcome.exitCode ? std::to_string(*outcome.exitCode) : "-";
        char head[64];
        std::snprintf(head, sizeof head, "%-4s %4s %13s  %-6s $ ", why.empty() ? "ok" : "FAIL",
                      code.c_str(), duration(outcome.took).c_str(), step.user.c_str());
        out << head << step.command;
        if (!why.empty()) {
            out << "   <- " << why;
            failed.push_back(step.command);
        }
        out << "\n";
        total += outcome.took;
    }
    out << "fresh: " << outcomes.size() - failed.size() << " of " << steps.size()
        << " steps passed in " << duration(total);
    if (outcomes.size() < steps.size()) out << "; " << steps.size() - outcomes.size() << " not run";
    if (!failed.empty()) {
        out << "; failed:";
        for (const auto& command : failed) out << "\n  " << command;
    }
    out << "\n";
    return out.str();
}

}  // namespace freshinstall
