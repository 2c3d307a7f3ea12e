#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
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
    const std::string out = output_.empty() ? std::string("/dev/null") : output_.string();
    // Moved out of the way first, so that no descriptor to pass is overwritten by another's dup2.
    std::vector<std::pair<int, int>> moved;
    for (const auto& [here, there] : options.passDescriptors) {
        const int high = fcntl(here, F_DUPFD_CLOEXEC, 64);
        if (high < 0) throw std::runtime_error("Process: cannot pass a descriptor");
        moved.emplace_back(high, there);
    }
    // The child tells a failed exec through this pipe; a successful one closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("Process: no pipe");
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls from here to exec.
        setpgid(0, 0);
        // Should the test itself be killed (a timeout), the child goes too and takes its group
        // down with it, so no Xvfb is left running.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        const int in = open("/dev/null", O_RDONLY);
        const int log = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (in < 0 || log < 0 || dup2(in, 0) < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0)
            _exit(127);
        if (in > 2) close(in);
        if (log > 2) close(log);
        for (const auto& [high, there] : moved)
            if (dup2(high, there) < 0) _exit(127);
        // Nothing else of the test's reaches the program, as nothing of a shell's reaches a program
        // a player starts: under a limit on open files every descriptor counts.
        for (int fd = 3; fd < 1024; ++fd) {
            bool passed = false;
            for (const auto& [high, there] : moved) passed = passed || fd == there;
            if (!passed) fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
        execvpe(argvp[0], argvp.data(), envp.data());
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    for (const auto& [high, there] : moved) close(high);
    if (pid_ < 0) {
        close(report[0]);
        throw std::runtime_error("cannot fork for " + options.argv.front());
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == ssize_t(sizeof error)) {
        reap(true);
        pid_ = -1;
        throw std::runtime_error("cannot start " + options.argv.front() + ": " +
                                 std::strerror(error));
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
