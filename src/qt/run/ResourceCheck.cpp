/*
 * Makes sure the process may use the memory and open files the game needs, or ends it with one
 * line and exit code 1. checkResources hands a copy of each current limit to its shortage
 * function, which raises the soft value or returns the complaint, and calls setrlimit only if that
 * value changed. Handlers for memory that runs out later go in last.
 */
#include "qt/run/ResourceCheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace qt {

namespace {

// Only the pointer is kept, and the handlers read it later, so the string must outlive them.
const char* programName = "";

[[noreturn]] void quit(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", programName, why.c_str());
    std::fflush(stderr);
    _exit(1);
}

// As the player's shell sets it: ulimit -v counts KiB.
std::string memory(rlim_t bytes) {
    // Half a MiB is added to round to the nearest: 1572864 bytes read as 2 MB and 1536 KiB.
    return std::to_string((bytes + (1u << 19)) >> 20) + " MB (ulimit -v " +
           std::to_string(bytes >> 10) + ")";
}

// The soft limit up to `needed` where the hard limit allows it.
bool raise(Limit& limit, rlim_t needed) {
    if (limit.soft == RLIM_INFINITY || limit.soft >= needed) return true;
    if (limit.hard != RLIM_INFINITY && limit.hard < needed) return false;
    limit.soft = needed;
    return true;
}

bool apply(int resource, const Limit& limit) {
    const rlimit l{limit.soft, limit.hard};
    return setrlimit(resource, &l) == 0;
}

Limit current(int resource) {
    rlimit l{};
    getrlimit(resource, &l);
    return {l.rlim_cur, l.rlim_max};
}

}  // namespace

std::optional<std::string> memoryShortage(Limit& addressSpace) {
    if (raise(addressSpace, addressSpaceNeeded)) return std::nullopt;
    return "too little memory: the address space is limited to " + memory(addressSpace.hard) +
           ", and the game needs " + memory(addressSpaceNeeded);
}

std::optional<std::string> descriptorShortage(Limit& openFiles) {
    if (raise(openFiles, descriptorsNeeded)) return std::nullopt;
    return "too few file descriptors: at most " + std::to_string(openFiles.hard) +
           " open files (ulimit -n), and the game needs " + std::to_string(descriptorsNeeded);
}

void checkResources(const char* program) {
    programName = program;
    const struct {
        int resource;
        std::optional<std::string> (*shortage)(Limit&);
    } checks[] = {{RLIMIT_AS, memoryShortage}, {RLIMIT_NOFILE, descriptorShortage}};
    for (const auto& c : checks) {
        Limit limit = current(c.resource);
        const Limit before = limit;
        if (const auto why = c.shortage(limit)) quit(*why);
        // The system refused the raise. With the old soft limit, known to be too low, standing in
        // as the hard one, the shortage function must fail and so yields its message.
        if (limit.soft != before.soft && !apply(c.resource, limit))
            quit(*c.shortage(limit = {before.soft, before.soft}));
    }
    std::set_new_handler([] { quit("out of memory"); });
    // Qt reports memory it could not get as std::bad_alloc, which nothing catches.
    std::set_terminate([] {
        // Null when terminate was called with no exception in flight; that goes straight to the
        // abort.
        if (const std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::bad_alloc&) {
                quit("out of memory");
            } catch (...) {
            }
        }
        std::abort();
    });
}

}  // namespace qt
