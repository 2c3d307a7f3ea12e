#include "FreshRoot.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace freshinstall {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const mirror = "http://deb.debian.org/debian";
// Root's PATH on Debian, for apt and dpkg; a test that starts a game passes a user's PATH after it.
const char* const rootPath = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

// The mount points at or below `dir`, deepest first, as the kernel lists them now.
std::vector<fs::path> mountsUnder(const fs::path& dir) {
    std::ifstream info("/proc/self/mountinfo");
    const std::string prefix = dir.string();
    std::vector<fs::path> found;
    for (std::string line; std::getline(info, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        if (point == prefix || point.starts_with(prefix + "/")) found.emplace_back(point);
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    return found;
}

// Removes `dir` only when nothing is mounted below it: a recursive delete across a bound /dev
// would empty the host's.
void removeUnmounted(const fs::path& dir) {
    if (!mountsUnder(dir).empty())
        throw std::runtime_error("still mounted below " + dir.string() + ": not removed");
    fs::remove_all(dir);
}

// Runs `argv` to its end, its output in `log`: its exit code, or -1 once `timeout` has passed.
int runHere(const std::vector<std::string>& argv, const fs::path& log, std::chrono::seconds timeout,
            std::string& output) {
    fs::remove(log);  // the process appends to its log: the output is this run's alone
    xdriver::Process process({argv, {}, log, {}});
    const auto code = process.waitExit(timeout);
    output = process.output();
    if (!code) process.stop();
    return code.value_or(-1);
}

}  // namespace

FreshRoot::FreshRoot(const fs::path& cache, Release release, XSockets sockets)
    : release_(std::move(release)),
      cache_(fs::absolute(cache)),
      base_(cache_ / release_.codename),
      run_(cache_ / (release_.codename + "-run")),  // one release's run leaves another's alone
      root_(run_ / "root") {
    makeBase();
    for (const auto& left : mountsUnder(run_)) umount2(left.c_str(), MNT_DETACH);
    removeUnmounted(run_);
    for (const char* dir : {"upper", "work", "root"}) fs::create_directories(run_ / dir);
    try {
        try {
            mount("overlay", root_, "overlay", 0,
                  "lowerdir=" + base_.string() + ",upperdir=" + (run_ / "upper").string() +
                      ",workdir=" + (run_ / "work").string());
        } catch (const std::runtime_error&) {
            std::string output;
            if (runHere({"cp", "-a", base_.string() + "/.", root_.string()}, run_ / "copy.log",
                        5min, output) != 0)
                throw std::runtime_error("no overlay here, and the copy failed: " + output);
        }
        mount("proc", root_ / "proc", "proc", 0);
        mount("/dev", root_ / "dev", {}, MS_BIND | MS_REC);
        fs::create_directories(root_ / "tmp/.X11-unix");
        if (sockets == XSockets::Outside)
            mount("/tmp/.X11-unix", root_ / "tmp/.X11-unix", {}, MS_BIND);
        else
            mount("tmpfs", root_ / "tmp/.X11-unix", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777");
        fs::copy_file("/etc/resolv.conf", root_ / "etc/resolv.conf",
                      fs::copy_options::overwrite_existing);
        // Qt wants a runtime directory only its user may enter.
        fs::create_directories(root_ / "run/user/0");
        fs::permissions(root_ / "run/user/0", fs::perms::owner_all);
    } catch (...) {
        unmountAll();
        throw;
    }
}

FreshRoot::~FreshRoot() {
    unmountAll();
    try {
        removeUnmounted(run_);
    } catch (...) {
        // What is left is cleared by the next run, before it mounts anything.
    }
}

Release FreshRoot::hostRelease() {
    std::ifstream osRelease("/etc/os-release");
    if (auto release = releaseOf(osRelease)) return *release;
    throw std::runtime_error("/etc/os-release names no Debian release this knows");
}

bool FreshRoot::mayMount(const fs::path& scratch) {
    const fs::path point = scratch / "may-mount";
    fs::create_directories(point);
    const bool mounted = ::mount("tmpfs", point.c_str(), "tmpfs", 0, nullptr) == 0;
    if (mounted) umount2(point.c_str(), MNT_DETACH);
    fs::remove(point);
    return mounted;
}

void FreshRoot::makeBase() {
    if (fs::exists(base_ / ".complete")) return;
    removeUnmounted(base_);
    fs::create_directories(cache_);
    std::string output;
    const fs::path log = cache_ / (release_.codename + "-debootstrap.log");
    if (runHere({"debootstrap", "--variant=minbase", release_.codename, base_.string(), mirror,
                 release_.debootstrapScript("/usr/share/debootstrap/scripts").string()},
                log, 15min, output) != 0)
        throw std::runtime_error("debootstrap of " + release_.title + " from " +
                                 std::string(mirror) + " failed:\n" + output);
    fs::remove(log);
    std::ofstream(base_ / "etc/apt/sources.list") << release_.sources(mirror);
    if (const std::string settings = release_.aptSettings(); !settings.empty())
        std::ofstream(base_ / "etc/apt/apt.conf.d/50tegulon-fresh") << settings;
    for (const auto& entry : fs::directory_iterator(base_ / "var/cache/apt/archives"))
        if (entry.path().extension() == ".deb") fs::remove(entry.path());
    std::ofstream(base_ / ".complete");
}

void FreshRoot::mount(const std::string& source, const fs::path& target, const std::string& type,
                      unsigned long flags, const std::string& options) {
    if (::mount(source.c_str(), target.c_str(), type.empty() ? nullptr : type.c_str(), flags,
                options.empty() ? nullptr : options.c_str()) != 0)
        throw std::runtime_error("mount " + source + " on " + target.string() + ": " +
                                 std::strerror(errno));
    mounts_.push_back(target);
}

void FreshRoot::unmountAll() {
    while (!mounts_.empty()) {
        umount2(mounts_.back().c_str(), MNT_DETACH);
        mounts_.pop_back();
    }
}

std::string FreshRoot::copyIn(const fs::path& file) const {
    const fs::path there = fs::path("/tmp") / file.filename();
    fs::copy_file(file, root_ / there.relative_path(), fs::copy_options::overwrite_existing);
    return there.string();
}

std::vector<std::string> FreshRoot::inside(const std::vector<std::string>& argv,
                                           const std::vector<std::string>& environment,
                                           const std::string& user) const {
    std::vector<std::string> command{"chroot"};
    if (!user.empty())
        command.insert(command.end(), {"--userspec=" + user + ":" + user, "--groups=" + user});
    command.insert(command.end(),
                   {root_.string(), "env", "-i", rootPath, "HOME=/root", "LANG=C.UTF-8"});
    // env sets its assignments in order, so a PATH among them replaces root's.
    command.insert(command.end(), environment.begin(), environment.end());
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

xdriver::Process FreshRoot::start(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& environment,
                                  const std::string& logName, const std::string& user) {
    return xdriver::Process({inside(argv, environment, user), {}, run_ / (logName + ".log"), {}});
}

int FreshRoot::run(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment, const std::string& logName,
                   std::chrono::seconds timeout, std::string& output) {
    return runHere(inside(argv, environment), run_ / (logName + ".log"), timeout, output);
}

}  // namespace freshinstall
