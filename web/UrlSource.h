#pragma once

// Downloads the whole body of one web resource as text.

#include <AppConfig.h>

#include <QString>

namespace web
{

struct FetchResult {
    // The body read so far, decoded; empty when nothing was opened.
    QString text;
    // A response came with a status from 200 to 299 and its whole body.
    bool succeeded = false;
    // Why the fetch failed, for logs and tests; empty on success.
    QString errorText;
};

// An HTTPS or HTTP GET of url with the agent "vb wininet", without any
// proxy, read 256 bytes at a time; between reads pending events are served
// when user input is waiting. On a thread without windows (the startup's
// worker) no input can wait, and the window's thread serves its own input
// while it waits for the worker. caFile, when not empty, names the PEM file of
// the only certificate authorities trusted.
FetchResult URLSource(const QString &url, const QString &caFile = QString::fromUtf8(app::CaFile));

} // namespace web
