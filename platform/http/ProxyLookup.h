#pragma once

// Asking the system for its proxy can take as long as the system likes: a
// proxy auto-configuration script that is slow to come or never ends, or
// automatic discovery on Windows, none of which can be interrupted in
// process. The question is asked on a thread of its own; the asker waits for
// the answer only as long as it can afford. A later answer is dropped, and
// the thread is left to end on its own, holding nothing of the asker's. A
// question that can be bounded (asked of a child process that its deadline
// kills, proxyquery/) ends that thread by its deadline.

#include "SystemProxy.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform
{

class ProxyLookup
{
public:
    // None: no answer, the asker goes without a proxy.
    using Question = std::function<std::optional<ProxySetting>(const std::string &url)>;

    // Starts asking at once. Copies share the one question.
    ProxyLookup(const std::string &url, Question question);

    // The answer, if it comes by then.
    std::optional<ProxySetting> answerBy(std::chrono::steady_clock::time_point until) const;

    // Whether the question is still being asked: its thread has not ended.
    bool running() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace platform
