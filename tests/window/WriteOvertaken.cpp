// Preloaded into a game (LD_PRELOAD): after SIGUSR2, the program's next write on a socket (its
// only sockets are its X connections) waits until the server has gone, and is made then: a write
// that the server's death overtakes between the poll that found room for it and the write itself,
// as on a loaded machine. Unhelped, that moment lasts microseconds.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>

namespace {

volatile sig_atomic_t armed = 0;

void arm(int) {
    armed = 1;
}

[[maybe_unused]] const bool handled = [] {
    struct sigaction action {};
    action.sa_handler = arm;
    return sigaction(SIGUSR2, &action, nullptr) == 0;
}();

// Until the peer has gone, at most 5 s: the socket hangs up (asked for nothing, poll says that).
void holdTheWrite(int fd) {
    struct stat s {};
    if (!armed || fstat(fd, &s) != 0 || !S_ISSOCK(s.st_mode)) return;
    armed = 0;
    pollfd p{fd, 0, 0};
    for (int i = 0; i < 100 && !(p.revents & POLLHUP); ++i) poll(&p, 1, 50);
}

}  // namespace

// libxcb writes with one or the other, as it has descriptors to pass or not.
extern "C" ssize_t writev(int fd, const iovec* vector, int count) {
    using Writev = ssize_t (*)(int, const iovec*, int);
    static const auto real = reinterpret_cast<Writev>(dlsym(RTLD_NEXT, "writev"));
    holdTheWrite(fd);
    return real(fd, vector, count);
}

extern "C" ssize_t sendmsg(int fd, const msghdr* message, int flags) {
    using Sendmsg = ssize_t (*)(int, const msghdr*, int);
    static const auto real = reinterpret_cast<Sendmsg>(dlsym(RTLD_NEXT, "sendmsg"));
    holdTheWrite(fd);
    return real(fd, message, flags);
}
