#pragma once

// Runs the startup's network work (StartupNews) on a thread of its own from
// the moment it is made, so that the probe and the news download go on while
// the toolkit builds the window. The thread is joined when this is destroyed.

#include "StartupNews.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

class StartupNetwork
{
public:
    // What has not come by the deadline is no news. probeProxyQuestion: the
    // question for the probe's proxy, when it is under way already
    // (fetchStartupNews).
    explicit StartupNetwork(StartupAddresses addresses,
                            std::optional<std::chrono::steady_clock::time_point> deadline = {},
                            std::optional<platform::ProxyLookup::Question> probeProxyQuestion = {});
    ~StartupNetwork();
    StartupNetwork(const StartupNetwork &) = delete;
    StartupNetwork &operator=(const StartupNetwork &) = delete;

    // The outcome, once the work is done. Call it on the toolkit's thread:
    // while it waits, that thread serves its pending events whenever user
    // input is waiting, as a download on that thread would between reads. An
    // error raised by the work is raised here.
    const StartupNews &outcome();

    // Whether work that could not be interrupted (the probe's proxy lookup)
    // is still running, past the deadline; false before the outcome is in.
    bool lookupStillRunning();

    // When the work ended, on the steady clock; the work's start if it has
    // not ended yet. For the startup's profile.
    std::chrono::steady_clock::time_point finishedAt();

private:
    void run(const StartupAddresses &addresses,
             std::optional<std::chrono::steady_clock::time_point> deadline,
             std::optional<platform::ProxyLookup::Question> probeProxyQuestion);

    // Declared before the thread, which uses them from its first instant.
    std::mutex mutex_;
    std::condition_variable finished_;
    std::optional<StartupNews> outcome_;
    std::exception_ptr error_;
    bool done_ = false;
    std::chrono::steady_clock::time_point finishedAt_ = std::chrono::steady_clock::now();
    std::thread thread_;
};
