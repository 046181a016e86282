#pragma once

// Downloads the whole body of one web resource as text.

#include <AppConfig.h>
#include <HttpRequest.h>

#include <QString>

#include <chrono>
#include <cstddef>
#include <optional>

namespace web
{

struct FetchLimits {
    // When the fetch must be over, connection and whole body included.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // A body larger than this is not read beyond it and fails the fetch.
    std::optional<std::size_t> maxBytes;
};

struct FetchResult {
    // The body read so far, decoded; empty when nothing was opened or when
    // the body was refused (larger than the bound, or coded).
    QString text;
    // A response came with a status from 200 to 299 and its whole body.
    bool succeeded = false;
    // Why the fetch failed, for logs; empty on success.
    QString errorText;
    // The kind of fault when the transfer itself failed; None when it
    // succeeded or the fetch refused what came (a status, a coding, a size).
    platform::HttpFailure transferFailure = platform::HttpFailure::None;
    // The server answered 304: the version the request's validators name is
    // still the current one. No text comes with it, and it is no failure.
    bool notModified = false;
    // What identifies the version received, when it succeeded, for asking
    // again only if changed.
    platform::HttpValidators validators;
    // The response's Date header as sent (a 304's too); empty when it had
    // none or no response came.
    QString date;
};

// An HTTPS or HTTP GET of url with the agent "vb wininet", without any
// proxy, read 256 bytes at a time; between reads pending events are served
// when user input is waiting. On a thread without windows (the startup's
// worker) no input can wait, and the window's thread serves its own input
// while it waits for the worker. caFile, when not empty, names the PEM file of
// the only certificate authorities trusted. A body in a content coding
// (gzip, say: nothing asks for one) fails the fetch unread. Given the
// validators of a version already held, it asks for the body only if it
// changed since.
FetchResult URLSource(const QString &url, const QString &caFile = QString::fromUtf8(app::CaFile),
                      const FetchLimits &limits = {},
                      const platform::HttpValidators &ifChangedSince = {});

} // namespace web
