#pragma once

// One run of a program as a child process for what it prints, bounded in
// time and in size: whatever the program does, the run ends by its deadline
// and leaves no process, zombie or descriptor behind.
//
// The program's standard input is a pipe that this process holds open for
// the whole run and closes at its end: a program that watches it for its
// end can tell that it is no longer wanted, even when this whole process
// ends at once.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform
{

struct ChildRunLimits {
    std::chrono::steady_clock::time_point until;
    // More output than this is no answer.
    std::size_t maxOutputBytes = 0;
};

// All the program printed on its standard output, once it has closed it (by
// exiting) by the deadline; none when it could not be started, printed too
// much or was still at it at the deadline. The program is killed (SIGKILL)
// and reaped before this returns, in every case.
std::optional<std::string> runChild(const std::string &program,
                                    const std::vector<std::string> &arguments,
                                    const ChildRunLimits &limits);

} // namespace platform
