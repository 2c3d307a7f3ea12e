#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xdriver {

// Changes to the test's own environment for a child: a value sets a variable, nullopt removes it.
using Environment = std::map<std::string, std::optional<std::string>>;

struct ProcessOptions {
    std::vector<std::string> argv;  // argv[0] is the program's path (or a name found on PATH)
    Environment environment;
    // stdout and stderr both go here; empty: nowhere.
    std::filesystem::path output;
    // Descriptors of the test to hand on: {descriptor here, number in the child}.
    std::vector<std::pair<int, int>> passDescriptors;
};

// One child program in a process group of its own. The destructor ends the group (SIGTERM, then
// SIGKILL after a grace period) and reaps it, so a failing test leaves no process behind; a test
// killed outright takes its children with it (they get SIGTERM when it dies).
class Process {
public:
    explicit Process(ProcessOptions options);
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&&) = delete;
    Process(const Process&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& name() const { return name_; }
    bool running();
    // The exit code once the program has ended within `timeout` (128 + n for a signal n).
    std::optional<int> waitExit(std::chrono::milliseconds timeout);
    std::optional<int> exitCode() const { return exitCode_; }
    void signal(int number);
    // SIGTERM, and SIGKILL if it is still there after `grace`; reaps it.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    // What it wrote so far on stdout and stderr.
    std::string output() const;

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    std::string name_;
    std::filesystem::path output_;
    std::optional<int> exitCode_;
};

}  // namespace xdriver
