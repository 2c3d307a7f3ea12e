#pragma once

#include <sys/resource.h>
#include <optional>
#include <string>

namespace qt {

// What the program must be allowed before Qt starts: Qt does not check, and short of either it
// fails in ways a player cannot read (a window that stays black and ignores the close, a crash in
// a library, an abort with a core, warnings by the hundred). Limits set low by the player's shell
// (ulimit -v, ulimit -n) are raised where the hard limit allows; else the program says in one line
// what is short, and ends with exit code 1. Call first in main.
//
// Past the start, memory that runs out ends the program the same way, with one line.
void checkResources(const char* program);

// The limits as the check sees them, and what it makes of them: nullopt when the program can run
// (after raising `soft` to what it needs where `hard` allows), else the line's text.
struct Limit {
    rlim_t soft, hard;
};
std::optional<std::string> memoryShortage(Limit& addressSpace);
std::optional<std::string> descriptorShortage(Limit& openFiles);

// What the programs need: address space as the plain build maps it with its libraries, fonts and
// threads, with a margin; descriptors for the X connections, the event loop's pipes, fonts.
inline constexpr rlim_t addressSpaceNeeded = 128u << 20;
inline constexpr rlim_t descriptorsNeeded = 16;

}  // namespace qt
