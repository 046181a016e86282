#pragma once

// One run of a program as a child process for what it prints, bounded in
// time and in size: whatever the program does, the run ends by its deadline
// and leaves no process, zombie or descriptor behind.
//
// The program's standard input is a pipe that this process holds open for
// the whole run and closes at its end: a program that watches it for its
// end can tell that it is no longer wanted, even when this whole process
// ends at once.

#include "ChildProcess.h"
#include "UniqueFd.h"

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

// A run started at once and read later: the program starts when this is
// made, on the thread that makes it (so that it gets the environment of that
// moment), and works while its owner does something else. A run never read
// is killed and reaped when this goes.
class ChildRun
{
public:
    ChildRun(const std::string &program, const std::vector<std::string> &arguments);
    ChildRun(const ChildRun &) = delete;
    ChildRun &operator=(const ChildRun &) = delete;

    // All the program printed on its standard output, once it has closed it
    // (by exiting) by the deadline; none when it could not be started,
    // printed too much or was still at it at the deadline, or when it was
    // read already. The program is killed (SIGKILL) and reaped before this
    // returns, in every case.
    std::optional<std::string> read(const ChildRunLimits &limits);

private:
    // The end of the program's standard input that this process holds.
    UniqueFd lifeline_;
    UniqueFd output_;
    std::optional<ChildProcess> child_;
};

// One run, started and read at once: ChildRun(program, arguments).read(limits).
std::optional<std::string> runChild(const std::string &program,
                                    const std::vector<std::string> &arguments,
                                    const ChildRunLimits &limits);

} // namespace platform
