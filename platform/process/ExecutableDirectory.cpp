/*
 * Reads the executable's path from the /proc/self/exe link and keeps what comes before its last
 * slash.
 */
#include "ExecutableDirectory.h"

#include <unistd.h>

#include <climits>

namespace platform
{

std::string executableDirectory()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and truncates without telling, so a full buffer counts as
    // failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return {};
    const std::string executable(path, static_cast<std::size_t>(length));
    const std::size_t slash = executable.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : executable.substr(0, slash);
}

} // namespace platform
