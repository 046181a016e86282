/*
 * Runs fetchStartupNews on a worker thread started in the constructor and hands its result to the
 * toolkit's thread. The worker stores the news or the exception it caught under the mutex, sets
 * done_ and stamps finishedAt_, then notifies. outcome() waits for that flag, serving pending
 * events while input is waiting, and the destructor joins the worker.
 */
#include "StartupNetwork.h"

#include <InputWaiting.h>

#include <QCoreApplication>

#include <chrono>

namespace
{
// How often the waiting thread looks for input; the work's end wakes it at once.
constexpr std::chrono::milliseconds InputLookInterval{10};
} // namespace

StartupNetwork::StartupNetwork(StartupAddresses addresses,
                               std::optional<std::chrono::steady_clock::time_point> deadline,
                               std::optional<platform::ProxyLookup::Question> probeProxyQuestion)
    : thread_([this, addresses = std::move(addresses), deadline,
               question = std::move(probeProxyQuestion)]() mutable {
          run(addresses, deadline, std::move(question));
      })
{
}

StartupNetwork::~StartupNetwork()
{
    thread_.join();
}

void StartupNetwork::run(const StartupAddresses &addresses,
                         std::optional<std::chrono::steady_clock::time_point> deadline,
                         std::optional<platform::ProxyLookup::Question> probeProxyQuestion)
{
    std::optional<StartupNews> news;
    std::exception_ptr error;
    try {
        news = fetchStartupNews(addresses, deadline, std::move(probeProxyQuestion));
    } catch (...) {
        // Caught here so that the error crosses to the toolkit's thread, where outcome() rethrows
        // it.
        error = std::current_exception();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        outcome_ = std::move(news);
        error_ = error;
        done_ = true;
        finishedAt_ = std::chrono::steady_clock::now();
    }
    finished_.notify_all();
}

const StartupNews &StartupNetwork::outcome()
{
    platform::InputWaiting inputWaiting;
    std::unique_lock<std::mutex> lock(mutex_);
    // Wakes every 10 ms to look for input; the lock is released around processEvents so that the
    // worker can store its result meanwhile.
    while (!finished_.wait_for(lock, InputLookInterval, [this] { return done_; })) {
        lock.unlock();
        if (inputWaiting())
            QCoreApplication::processEvents();
        lock.lock();
    }
    if (error_)
        std::rethrow_exception(error_);
    // Without an error, run() set outcome_ before done_, so it is engaged here.
    return *outcome_;
}

bool StartupNetwork::lookupStillRunning()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return done_ && outcome_ && outcome_->proxyLookup && outcome_->proxyLookup->running();
}

std::chrono::steady_clock::time_point StartupNetwork::finishedAt()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return finishedAt_;
}
