#pragma once

// The network half of the startup sequence: the probe, then, only when the
// probe got an answer, the news. It touches no widget, so it may run on any
// thread.

#include "NewsBound.h"
#include "UrlSource.h"

#include <NewsCache.h>
#include <ProxyLookup.h>

#include <QString>
#include <QStringList>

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
    // Where the news of the last start is kept: the news is asked for only
    // if it changed since. None: always asked for whole.
    std::optional<cache::NewsCache> newsCache;

    // The addresses the launcher was built with.
    static StartupAddresses compiledIn();
};

// The system's proxy settings get at most this long to name the probe's
// proxy (and never past the deadline); without an answer by then the probe
// goes without a proxy, as browsers do when an auto-configuration script
// cannot be had.
inline constexpr std::chrono::seconds ProxyLookupLimit{5};

struct StartupNews {
    // The probe got a response (any HTTP status).
    bool probeAnswered = false;
    // The news download; not attempted when the probe got no answer.
    web::FetchResult news;
    // What did not go as it should, one line each, for standard error.
    QStringList notes;
    // The question for the probe's proxy, which may still be running.
    std::optional<platform::ProxyLookup> proxyLookup;
};

// The question for the probe's proxy, asked from now on and bounded as the
// probe's lookup is (ProxyLookupLimit, the deadline). Its longest part, the
// start of the proxy query program (Linux), then goes on while the window
// is being built; made before any thread starts, that program gets the
// environment as it was at the start.
platform::ProxyLookup::Question
startProbeProxyQuestion(const std::string &probeUrl,
                        std::optional<std::chrono::steady_clock::time_point> deadline = {});

// Every wait of both requests, the proxy lookup included, ends by the
// deadline, when there is one. probeProxyQuestion: the question for the
// probe's proxy when it has been under way since before (from
// startProbeProxyQuestion for the same probe address); none: it is asked
// when the probe is about to go.
StartupNews
fetchStartupNews(const StartupAddresses &addresses,
                 std::optional<std::chrono::steady_clock::time_point> deadline = {},
                 std::optional<platform::ProxyLookup::Question> probeProxyQuestion = {});
