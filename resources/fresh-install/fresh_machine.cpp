// A new user on a bare Debian machine: the README's commands, one after another, in a throw-away
// copy of a minimal root that debootstrap made once, each with a clean environment, and what each
// gave. tools/fresh starts it (as root); tools/fresh.steps lists the commands.
//
// usage: fresh_machine <release> <cache dir> <project bundle> <steps file> <log dir>
// [NAME=value...]
//   release    bookworm, trixie or forky
//   cache dir  where the minimal root is kept (made on the first run) and the copy is made
//   bundle     a git bundle of the commit to try; the steps clone /srv/tegulon.bundle
//   log dir    each step's whole output, as NN-user.log
//   NAME=value given to every step (JOBS=8)

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "FreshRoot.h"
#include "FreshSteps.h"
#include "Windows.h"
#include "XSession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The player: a user with no right to sudo, as on a machine where someone else is the admin.
const char* const playerId = "1000";
// The PATHs a root shell and a user's shell have on Debian (the user's with /usr/games).
const char* const rootPath = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
const char* const userPath = "PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games";

std::chrono::milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Runs one step in the root: from the user's clone when there is one, else from their home.
freshinstall::Outcome runStep(freshinstall::FreshRoot& fresh, const freshinstall::Step& step,
                              std::vector<std::string> environment, const std::string& logName,
                              xdriver::XSession& session) {
    const bool player = step.user == "player";
    const std::string home = player ? "/home/player" : "/root";
    environment.insert(environment.begin(), {player ? userPath : rootPath, "HOME=" + home,
                                             "USER=" + step.user, "LOGNAME=" + step.user});
    if (!step.exitCode) environment.push_back("DISPLAY=" + session.displayName());
    const auto start = Clock::now();
    xdriver::Process process =
        fresh.start({"bash", "-c", "cd ~/tegulon 2>/dev/null || cd; " + step.command}, environment,
                    logName, player ? playerId : "");
    freshinstall::Outcome outcome;
    if (step.exitCode) {
        outcome.exitCode = process.waitExit(step.timeout);
    } else {
        // Until its window shows, or it ends without one (a failed build).
        const xdriver::Windows windows(session.display());
        std::vector<xdriver::WindowId> found;
        while (since(start) < step.timeout && process.running() &&
               (found = windows.find({step.text, {}})).empty())
            std::this_thread::sleep_for(200ms);
        outcome.windowShown = !found.empty();
        if (outcome.windowShown) {
            std::cout << "fresh:   window \"" << step.text << "\" after "
                      << freshinstall::duration(since(start)) << "; closing it" << std::endl;
            std::this_thread::sleep_for(2s);  // a moment of play first
            windows.sendDeleteWindow(found.front());
        }
        outcome.exitCode = process.waitExit(outcome.windowShown ? 30s : 1s);
    }
    if (!outcome.exitCode) process.stop();
    outcome.took = since(start);
    outcome.output = process.output();
    return outcome;
}

// The last lines of a step's output say why it failed, most often.
std::string lastLines(const std::string& text, int count) {
    std::size_t from = text.size();
    while (count-- > 0 && from > 0) {
        const auto newline = text.rfind('\n', from - 1);
        from = newline == std::string::npos ? 0 : newline;
    }
    return text.substr(from);
}

// One bare machine: a throw-away copy of the minimal root with the player's account and the
// project's bundle, and its steps run in order. Numbered from `offset` among `total`.
void runMachine(const freshinstall::Release& release, const fs::path& cache, const fs::path& bundle,
                const fs::path& logs, const std::vector<std::string>& environment,
                xdriver::XSession& session, const std::vector<freshinstall::Step>& steps,
                std::size_t offset, std::size_t total, std::vector<freshinstall::Outcome>& outcomes,
                bool& anyFailed) {
    const auto start = Clock::now();
    std::cout << "\nfresh: a minimal " << release.title << " (made once with debootstrap, kept in "
              << (cache / release.codename).string() << "), and a throw-away copy of it"
              << std::endl;
    freshinstall::FreshRoot fresh(cache, release, freshinstall::FreshRoot::XSockets::OwnDirectory);
    std::cout << "fresh: ready after " << freshinstall::duration(since(start)) << std::endl;
    std::string output;
    if (fresh.run({"useradd", "--create-home", "--uid", playerId, "--user-group", "--shell",
                   "/bin/bash", "player"},
                  {}, "useradd", 1min, output) != 0)
        throw std::runtime_error("useradd player: " + output);
    fs::copy_file(bundle, fresh.root() / "srv/tegulon.bundle");
    fs::permissions(fresh.root() / "srv/tegulon.bundle",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        const std::size_t number = offset + i + 1;
        char logName[32];
        std::snprintf(logName, sizeof logName, "%02zu-%s", number, step.user.c_str());
        std::cout << "\nfresh: [" << number << "/" << total << "] " << step.user << " $ "
                  << step.command << "   (log: " << (logs / logName).string() << ".log)"
                  << std::endl;
        outcomes.push_back(runStep(fresh, step, environment, logName, session));
        std::ofstream(logs / (std::string(logName) + ".log")) << outcomes.back().output;
        const std::string why = freshinstall::failure(step, outcomes.back());
        std::cout << "fresh:   exit "
                  << (outcomes.back().exitCode ? std::to_string(*outcomes.back().exitCode)
                                               : std::string("-"))
                  << " after " << freshinstall::duration(outcomes.back().took)
                  << (why.empty() ? ": ok" : ": FAILED, " + why) << std::endl;
        if (!why.empty()) {
            anyFailed = true;
            std::cout << lastLines(outcomes.back().output, 25) << std::endl;
        }
    }
}

int usage() {
    std::cerr << "usage: fresh_machine <release> <cache dir> <project bundle> <steps file> "
                 "<log dir> [NAME=value...]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // A new user's shell holds no descriptor but 0, 1 and 2: none that whoever started this one
    // left open may reach the steps (a test under `ulimit -n 5` would find no room).
    close_range(3, ~0U, 0);
    if (argc < 6) return usage();
    const auto release = freshinstall::releaseNamed(argv[1]);
    if (!release)
        return std::cerr << "fresh_machine: no release '" << argv[1]
                         << "' (bookworm, trixie or forky)\n",
               2;
    const fs::path cache = fs::absolute(argv[2]), bundle = argv[3], logs = fs::absolute(argv[5]);
    std::vector<std::string> environment(argv + 6, argv + argc);
    for (const auto& setting : environment)
        if (setting.find('=') == std::string::npos) return usage();
    std::ifstream list(argv[4]);
    if (!list) return std::cerr << "fresh_machine: cannot read " << argv[4] << "\n", 2;
    std::string error;
    const auto steps = freshinstall::parseSteps(list, error);
    if (!error.empty())
        return std::cerr << "fresh_machine: " << argv[4] << ": " << error << "\n", 2;
    if (geteuid() != 0) return std::cerr << "fresh_machine: needs root (chroot, mounts)\n", 1;
    if (!freshinstall::FreshRoot::mayMount(cache))
        return std::cerr << "fresh_machine: root here may not mount file systems\n", 1;

    try {
        fs::remove_all(logs);
        fs::create_directories(logs);
        // The display the windows open on, outside: Xvfb with openbox, as a desktop has them.
        xdriver::XSession session;
        std::vector<freshinstall::Outcome> outcomes;
        bool anyFailed = false;
        for (std::size_t first = 0; first < steps.size();) {
            std::size_t end = first;
            while (end < steps.size() && steps[end].machine == steps[first].machine) ++end;
            runMachine(*release, cache, bundle, logs, environment, session,
                       {steps.begin() + long(first), steps.begin() + long(end)}, first,
                       steps.size(), outcomes, anyFailed);
            first = end;
        }
        const std::string table = freshinstall::report(steps, outcomes);
        std::cout << "\n" << table << std::flush;
        std::ofstream(logs / "report.txt") << table;
        return anyFailed ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << "fresh_machine: " << e.what() << "\n";
        return 1;
    }
}
