#pragma once

// How much news the launcher takes. Shared with the tests, so that they
// check the bound the launcher uses.

#include <cstddef>

// News larger than this is not news: the download stops at the bound and
// fails, and a cache file that could not hold news within it is not read.
inline constexpr std::size_t NewsByteLimit = 8 << 20;
