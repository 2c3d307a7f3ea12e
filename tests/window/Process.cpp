#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Wait.h"

extern char** environ;

namespace xdriver {

namespace {

std::vector<std::string> mergedEnvironment(const Environment& changes) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            all[name] = *value;
        else
            all.erase(name);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : all) out.push_back(name + "=" + value);
    return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

Process::Process(ProcessOptions options) : output_(std::move(options.output)) {
    if (options.argv.empty()) throw std::invalid_argument("Process: no program");
    name_ = std::filesystem::path(options.argv.front()).filename().string();
    auto argv = options.argv;
    auto env = mergedEnvironment(options.environment);
    auto argvp = pointers(argv);
    auto envp = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = output_.empty() ? std::string("/dev/null") : output_.string();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Moved out of the way first, so that no descriptor to pass is overwritten by another's dup2.
    std::vector<int> moved;
    for (const auto& [here, there] : options.passDescriptors) {
        const int high = fcntl(here, F_DUPFD_CLOEXEC, 64);
        if (high < 0) throw std::runtime_error("Process: cannot pass a descriptor");
        moved.push_back(high);
        posix_spawn_file_actions_adddup2(&actions, high, there);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);

    const int rc = posix_spawnp(&pid_, argvp[0], &actions, &attributes, argvp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (int fd : moved) close(fd);
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + options.argv.front() + ": " + std::strerror(rc));
    }
}

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      name_(std::move(other.name_)),
      output_(std::move(other.output_)),
      exitCode_(other.exitCode_) {}

Process::~Process() {
    stop();
}

bool Process::reap(bool block) {
    if (pid_ < 0 || exitCode_) return true;
    // Looked at first without reaping: while the program is a zombie its number is still ours, so
    // whatever it left in its group (helpers it started) can go with it safely.
    siginfo_t info{};
    int r;
    do {
        r = waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        exitCode_ = -1;
        return true;
    }
    if (info.si_pid == 0) return false;
    kill(-pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool Process::running() {
    return !reap(false);
}

std::optional<int> Process::waitExit(std::chrono::milliseconds timeout) {
    waitUntil([&] { return reap(false); }, timeout, std::chrono::milliseconds(10));
    return exitCode_;
}

void Process::signal(int number) {
    if (pid_ > 0 && !exitCode_) kill(-pid_, number);
}

void Process::stop(std::chrono::milliseconds grace) {
    if (pid_ < 0 || reap(false)) return;
    signal(SIGTERM);
    if (!waitExit(grace)) {
        signal(SIGKILL);
        reap(true);
    }
}

std::string Process::output() const {
    if (output_.empty()) return {};
    std::ifstream in(output_);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace xdriver
