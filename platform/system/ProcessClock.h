#pragma once

#include <chrono>

namespace platform
{

// When the running process was started, on the steady clock: the system
// keeps the start time of every process, so the time spent loading
// libraries before main() counts too. Where it cannot be had, the time of
// the first call.
std::chrono::steady_clock::time_point ProcessStartTime();

} // namespace platform
