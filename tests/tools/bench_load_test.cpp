// tools/bench --load: window_bench's busy loops run at the idle priority while it measures, and
// end with it however it ends: at its end, told to stop, or killed.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The busy loops among the processes of a session.
std::vector<pid_t> loopsIn(pid_t session) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    while (const dirent* e = proc ? readdir(proc) : nullptr) {
        const std::string stat = slurp(fs::path("/proc") / e->d_name / "stat");
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state;
        pid_t parent, group, sid;
        if (stat.substr(open + 1, close - open - 1) == "bench-load" &&
            rest >> state >> parent >> group >> sid && sid == session && state != 'Z')
            found.push_back(std::atoi(stat.c_str()));
    }
    if (proc) closedir(proc);
    return found;
}

template <class F>
bool waitFor(F done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class BenchLoad : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("bench_load." + std::to_string(getpid()));
        fs::create_directories(dir_);
    }

    void TearDown() override {
        // Whatever the bench left of its session (Xvfb, openbox, the floor), told to go.
        if (bench_ > 0) {
            kill(-bench_, SIGTERM);
            waitFor([&] { return kill(-bench_, 0) != 0; }, 10s);
            kill(-bench_, SIGKILL);
        }
        bench_ = 0;
        fs::remove_all(dir_);
    }

    // window_bench measuring only the floor, beside two loops, in a session of its own.
    void start() {
        bench_ = fork();
        ASSERT_GE(bench_, 0);
        if (bench_ == 0) {
            setsid();
            setenv("TMPDIR", dir_.c_str(), 1);
            dup2(open((dir_ / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(open((dir_ / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            execl(TEGULON_WINDOW_BENCH, TEGULON_WINDOW_BENCH, "--floor", TEGULON_FLOOR,
                  "--edition2", TEGULON_FLOOR, "--edition1", TEGULON_FLOOR, "--only", "floor",
                  "--runs", "1", "--seconds", "1", "--load", "2", nullptr);
            _exit(127);
        }
        ASSERT_TRUE(waitFor([&] { return loopsIn(bench_).size() == 2; }, 60s))
            << slurp(dir_ / "err.txt");
        for (const pid_t loop : loopsIn(bench_)) EXPECT_EQ(sched_getscheduler(loop), SCHED_IDLE);
    }

    int wait() {
        int status = 0;
        waitpid(bench_, &status, 0);
        return status;
    }

    fs::path dir_;
    pid_t bench_ = 0;
};

TEST_F(BenchLoad, LoopsRunWhileItMeasuresAndEndBeforeItPrints) {
    start();
    const int status = wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir_ / "err.txt");
    EXPECT_TRUE(loopsIn(bench_).empty());
    const std::string out = slurp(dir_ / "out.txt");
    EXPECT_NE(out.find(" cores, "), std::string::npos) << out;
    EXPECT_NE(out.find("beside 2 busy loops"), std::string::npos) << out;
    EXPECT_NE(out.find("instructions a tick"), std::string::npos) << out;
}

TEST_F(BenchLoad, LoopsEndWithTheBenchToldToStopOrKilled) {
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        start();
        kill(bench_, signal);
        wait();
        EXPECT_TRUE(waitFor([&] { return loopsIn(bench_).empty(); }, 5s));
        TearDown();
        SetUp();
    }
}

}  // namespace
