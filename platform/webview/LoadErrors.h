#pragma once

namespace platform
{

// Chromium's net::ERR_ABORTED, as a load's error code: the load was given up
// for another, or stopped.
inline constexpr int AbortedLoad = -3;

} // namespace platform
