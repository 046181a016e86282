#include "ChildRun.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform
{
namespace
{

using Clock = std::chrono::steady_clock;

// What is left until the deadline, in whole milliseconds, rounded up so
// that a wait never ends just before it.
int millisecondsUntil(Clock::time_point until)
{
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<decltype(ms)>(ms, 60 * 60 * 1000));
}

enum class Read { More, Ended, Failed };

// Reads what is there into output, within the bound.
Read readSome(int fd, std::string &output, std::size_t maxBytes)
{
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN ? Read::More : Read::Failed;
    if (got == 0)
        return Read::Ended;
    if (output.size() + static_cast<std::size_t>(got) > maxBytes)
        return Read::Failed;
    output.append(buffer, static_cast<std::size_t>(got));
    return Read::More;
}

} // namespace

ChildRun::ChildRun(const std::string &program, const std::vector<std::string> &arguments)
{
    Pipe lifeline = Pipe::open();
    Pipe output = Pipe::open();
    if (!lifeline.ok || !output.ok)
        return;
    child_.emplace(program, arguments, lifeline.read.get(), output.write.get());
    // Only the program keeps the other ends: its exit closes the output.
    lifeline_ = std::move(lifeline.write);
    output_ = std::move(output.read);
}

std::optional<std::string> ChildRun::read(const ChildRunLimits &limits)
{
    if (!child_ || !child_->running() || !output_)
        return std::nullopt;
    // Whatever the outcome, the program ends here, and with it the run.
    struct Ending {
        ChildRun &run;
        ~Ending()
        {
            run.child_->end();
            run.output_.reset();
            run.lifeline_.reset();
        }
    } ending{*this};
    std::string printed;
    for (;;) {
        pollfd watched{output_.get(), POLLIN, 0};
        const int ready = ::poll(&watched, 1, millisecondsUntil(limits.until));
        if (ready < 0 && errno != EINTR)
            return std::nullopt;
        if (ready > 0) {
            const Read read = readSome(output_.get(), printed, limits.maxOutputBytes);
            if (read == Read::Ended)
                return printed;
            if (read == Read::Failed)
                return std::nullopt;
            continue;
        }
        if (Clock::now() >= limits.until)
            return std::nullopt;
    }
}

std::optional<std::string> runChild(const std::string &program,
                                    const std::vector<std::string> &arguments,
                                    const ChildRunLimits &limits)
{
    return ChildRun(program, arguments).read(limits);
}

} // namespace platform
