#pragma once

// The folder of the running executable, as the kernel names it, for the
// launcher's own programs installed at a fixed place relative to it. Needs
// nothing of Qt, so any thread may ask.

#include <string>

namespace platform
{

// Empty when it cannot be read.
std::string executableDirectory();

} // namespace platform
