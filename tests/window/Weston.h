#pragma once

// A private weston on the session's Xvfb, for the programs to run on natively: its X11 backend
// with the pixman renderer, a 1024x768 window on the session's screen, so that what it shows is
// read back with grabScreen and what XTest sends reaches it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Process.h"
#include "XSession.h"

namespace xdriver {

struct WestonOptions {
    // No animations and never idle: a window stands where it stays from its first frame, and
    // input after a quiet spell is not taken as waking the screen.
    bool still = false;
};

class Weston {
public:
    // Started at once; ready() waits for its socket. `name` tells this test's socket apart.
    Weston(const XSession& session, const std::string& name, WestonOptions options = {});

    ::testing::AssertionResult ready(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    Process& process() { return process_; }
    // Weston's output window given the X focus, and with it the keyboard for its clients.
    bool focus() const;
    // A game's environment on it, with nothing that would send it to X11: Wayland is the
    // program's to choose, as on a Wayland desktop.
    Environment clientEnvironment() const;

private:
    const XSession& session_;
    std::string socket_;
    Process process_;
};

}  // namespace xdriver
