#pragma once

// Points of the startup, told on standard error for bench/startup_phases.py.
// With LAUNCHER_STARTUP_PROFILE=1 in the environment, each mark writes one
// line, "startup-profile: NAME SECONDS", SECONDS on the monotonic clock
// (CLOCK_MONOTONIC, the clock of Python's time.monotonic()), so that the
// benchmark can set each point against the moment it spawned the process.
// Without it, a mark costs the test of a flag.

#include <chrono>

class QWidget;

class StartupProfile
{
public:
    using Clock = std::chrono::steady_clock;

    // Reads the environment once: make it before any thread starts.
    StartupProfile();

    bool enabled() const { return enabled_; }

    // NAME happened at AT (by default, now).
    void mark(const char *name) const;
    void mark(const char *name, Clock::time_point at) const;

    // Marks "painted" once the first paint of WINDOW (a top-level widget)
    // has been drawn and handed to the window system.
    void markFirstFrame(QWidget &window) const;

private:
    bool enabled_ = false;
};
