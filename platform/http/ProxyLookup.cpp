#include "ProxyLookup.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform
{

// Shared by the asker and the asking thread, so that whichever ends last
// releases it.
struct ProxyLookup::State {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<ProxySetting> answer;
    bool done = false;
};

ProxyLookup::ProxyLookup(const std::string &url, Question question)
    : state_(std::make_shared<State>())
{
    const auto finish = [](State &state, std::optional<ProxySetting> answer) {
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            state.answer = std::move(answer);
            state.done = true;
        }
        state.answered.notify_all();
    };
    try {
        std::thread([state = state_, url, question = std::move(question), finish] {
            std::optional<ProxySetting> answer;
            try {
                answer = question(url);
            } catch (...) {
                // No answer: the asker goes without a proxy.
            }
            finish(*state, std::move(answer));
        }).detach();
    } catch (const std::system_error &) {
        // No thread to ask on: no answer.
        finish(*state_, std::nullopt);
    }
}

std::optional<ProxySetting> ProxyLookup::answerBy(std::chrono::steady_clock::time_point until) const
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->answered.wait_until(lock, until, [this] { return state_->done; });
    return state_->answer;
}

bool ProxyLookup::running() const
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return !state_->done;
}

} // namespace platform
