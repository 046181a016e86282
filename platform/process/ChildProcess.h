#pragma once

// A program started as a child process, killed (SIGKILL) and reaped when its
// owner goes, so that it neither outlives its use nor stays a zombie. Usable
// from any thread: it needs nothing of Qt.

#include "UniqueFd.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform
{

class ChildProcess
{
public:
    // Runs program (a path, not looked up in PATH) with the given arguments
    // and this process's environment. Its standard input and output are the
    // given descriptors, its standard error /dev/null, and no other
    // descriptor of this process reaches it. Signals start out at their
    // defaults, none blocked. running() tells whether it started.
    ChildProcess(const std::string &program, const std::vector<std::string> &arguments,
                 int standardInput, int standardOutput);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Kills the program, if it is still there, and reaps it. Idempotent.
    void end();

private:
    pid_t pid_ = -1;
};

} // namespace platform
