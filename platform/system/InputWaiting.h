#pragma once

// A cheap test, made between chunks of a download, of whether keyboard or
// mouse input is waiting for this thread, so that a long fetch can let the
// toolkit serve it without serving events after every chunk.

#include <chrono>

namespace platform
{

class InputWaiting
{
public:
    InputWaiting();

    // True when input (or, where the toolkit cannot tell input apart, any
    // event) is waiting to be processed.
    bool operator()();

private:
    enum class Method { NoInput, WindowsQueue, GlibPending, Periodic };
    using PendingFunction = int (*)(void *);
    using Clock = std::chrono::steady_clock;

    Method method_ = Method::NoInput;
    PendingFunction glibPending_ = nullptr;
    Clock::time_point nextLook_{};
};

} // namespace platform
