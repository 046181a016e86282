#pragma once

// The routes the HTTP tests share, added to a LocalSite:
//   /bytes/<n>       200 with n bytes of a repeating pattern (patternBytes)
//   /status/<code>   that status, body "status <code>"
//   /agent           200, the request's User-Agent as the body
//   /echo?hex=<hex>  200, the bytes given in hexadecimal as the body
//   /redirect?to=<url>  302 to url
//   /loop            302 to itself, for ever

#include "LocalSite.h"
#include "TemporaryCa.h"

#include <QByteArray>

namespace testsupport
{

QByteArray patternBytes(int count);
void addTestRoutes(LocalSite &site);

// A plain and a TLS site, both with the shared routes; the authority that
// issued the TLS site's certificate, and another that vouches for neither.
struct LoopbackSites {
    TemporaryCa ca;
    TemporaryCa otherCa;
    LocalSite http;
    LocalSite https{&ca};

    // Both authorities made and both sites listening.
    bool start();
};

} // namespace testsupport
