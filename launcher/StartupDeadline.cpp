/*
 * Clamps the process-start network budget into a window after main()'s start.
 */
#include "StartupDeadline.h"

#include <algorithm>

std::chrono::steady_clock::time_point
startupDeadline(std::chrono::steady_clock::time_point processStart,
                std::chrono::steady_clock::time_point mainStart)
{
    // Example: main() comes 10 s late, so the budget leaves 4 s, which is raised to 8 s.
    return std::clamp(processStart + StartupNetworkBudget, mainStart + MinimumNetworkTime,
                      mainStart + StartupNetworkBudget);
}
