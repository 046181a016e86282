#pragma once

// The network half of the startup sequence: the probe, then, only when the
// probe got an answer, the news. It touches no widget, so it may run on any
// thread.

#include "NewsBound.h"
#include "UrlSource.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

struct StartupAddresses {
    // Plain-HTTP page asked through the system's proxy, as the application.
    std::string probeUrl;
    // The news, asked directly with the agent "vb wininet".
    QString newsUrl;
    // PEM file of the only certificate authorities trusted; empty: the system's.
    QString caFile;

    // The addresses the launcher was built with.
    static StartupAddresses compiledIn();
};

struct StartupNews {
    // The probe got a response (any HTTP status).
    bool probeAnswered = false;
    // The news download; not attempted when the probe got no answer.
    web::FetchResult news;
};

// Both requests end by the deadline, when there is one.
StartupNews fetchStartupNews(const StartupAddresses &addresses,
                             std::optional<std::chrono::steady_clock::time_point> deadline = {});
