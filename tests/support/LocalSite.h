#pragma once

// A real HTTP or HTTPS site on 127.0.0.1, on a port the system picks, served
// by cpp-httplib on its own thread for the lifetime of the object.
//
//     testsupport::TemporaryCa ca;
//     testsupport::LocalSite site(&ca);        // HTTPS; no argument: HTTP
//     site.server().Get("/feed.txt", [](const httplib::Request &, httplib::Response &res) {
//         res.set_content("news", "text/plain");
//     });
//     QVERIFY(site.start());
//     fetch(site.url("/feed.txt"), ca.caFile());

#include <httplib.h>

#include <QString>

#include <memory>
#include <thread>

namespace testsupport
{

class TemporaryCa;

class LocalSite
{
public:
    // HTTPS with the authority's server certificate when tls is given.
    explicit LocalSite(const TemporaryCa *tls = nullptr);
    ~LocalSite();
    LocalSite(const LocalSite &) = delete;
    LocalSite &operator=(const LocalSite &) = delete;

    // Add the routes here before start().
    httplib::Server &server() { return *server_; }

    // Binds the port and starts serving; false when that failed.
    bool start();
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>" (https for a TLS site).
    QString url(const QString &path) const;

private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_;
    int port_ = -1;
    std::thread thread_;
};

} // namespace testsupport
