#pragma once

// When the startup's network work must be over, so that the window is up in
// time whatever the network does.

#include <chrono>

// The window must be up within 15 s of the launcher's start; the network
// work gets all but the last second of that, which leaves the cache, the
// status page's start and the showing ample time.
inline constexpr std::chrono::seconds StartupNetworkBudget{14};

// However late main() comes after the process's start (a slow disk, a
// launcher exec'd by a process that had run for a while, a clock step where
// the start is read from the wall clock), the network gets at least this
// long after main(): a probe and a news download on a working network fit.
inline constexpr std::chrono::seconds MinimumNetworkTime{8};

// The budget counted from the process's start, kept between MinimumNetworkTime
// and StartupNetworkBudget after main()'s start.
std::chrono::steady_clock::time_point
startupDeadline(std::chrono::steady_clock::time_point processStart,
                std::chrono::steady_clock::time_point mainStart);
