#pragma once

// Runs the startup's network work (StartupNews) on a thread of its own from
// the moment it is made, so that the probe and the news download go on while
// the toolkit builds the window. The thread is joined when this is destroyed.

#include "StartupNews.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

class StartupNetwork
{
public:
    explicit StartupNetwork(StartupAddresses addresses = StartupAddresses::compiledIn());
    ~StartupNetwork();
    StartupNetwork(const StartupNetwork &) = delete;
    StartupNetwork &operator=(const StartupNetwork &) = delete;

    // The outcome, once the work is done. Call it on the toolkit's thread:
    // while it waits, that thread serves its pending events whenever user
    // input is waiting, as a download on that thread would between reads. An
    // error raised by the work is raised here.
    const StartupNews &outcome();

private:
    void run(const StartupAddresses &addresses);

    // Declared before the thread, which uses them from its first instant.
    std::mutex mutex_;
    std::condition_variable finished_;
    std::optional<StartupNews> outcome_;
    std::exception_ptr error_;
    bool done_ = false;
    std::thread thread_;
};
