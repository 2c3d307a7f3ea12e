#pragma once

#include <optional>
#include <string>

#include "Game.h"

// The programs as the package has them, built without the sanitizers (tools/test names the tree
// as TEGULON_PLAIN_BUILD): valgrind, a limit on the address space and the memory soak need them.
// Each test program that includes this is given the folder by its build.
namespace xdriver {

inline std::optional<std::string> plainProgram(Edition e) {
    const std::string dir = TEGULON_PLAIN_BUILD;
    if (dir.empty()) return std::nullopt;
    return dir + (e == Edition::Two ? "/ZorviksTegulon" : "/Tegulon");
}

}  // namespace xdriver
