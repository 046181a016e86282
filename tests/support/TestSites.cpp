/*
 * Adds a fixed set of GET routes to a LocalSite's httplib server, and starts a plain and a TLS
 * site carrying those same routes. The routes cover patterned bodies of a chosen size, chosen
 * status codes, echoing the User-Agent, bytes decoded from hex, and redirects, one of which loops.
 * start() requires both authorities to be valid before anything is started.
 */
#include "TestSites.h"

#include <string>

namespace testsupport
{

QByteArray patternBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // The bytes cycle through the alphabet: patternBytes(28) gives a through z, then "ab".
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

void addTestRoutes(LocalSite &site)
{
    using httplib::Request;
    using httplib::Response;
    httplib::Server &server = site.server();
    server.Get(R"(/bytes/(\d+))", [](const Request &request, Response &response) {
        // The route only matches digits, but a number too large for int makes std::stoi throw.
        const QByteArray body = patternBytes(std::stoi(request.matches[1]));
        response.set_content(body.toStdString(), "application/octet-stream");
    });
    server.Get(R"(/status/(\d+))", [](const Request &request, Response &response) {
        response.status = std::stoi(request.matches[1]);
        response.set_content("status " + std::string(request.matches[1]), "text/plain");
    });
    server.Get("/agent", [](const Request &request, Response &response) {
        response.set_content(request.get_header_value("User-Agent"), "text/plain");
    });
    server.Get("/echo", [](const Request &request, Response &response) {
        const QByteArray hex = QByteArray::fromStdString(request.get_param_value("hex"));
        // The hex parameter is decoded to raw bytes, for example "6869" becomes "hi".
        response.set_content(QByteArray::fromHex(hex).toStdString(), "application/octet-stream");
    });
    server.Get("/redirect", [](const Request &request, Response &response) {
        response.set_redirect(request.get_param_value("to"));
    });
    // Redirects to itself forever, so a client sees an endless redirect chain.
    server.Get("/loop",
               [](const Request &, Response &response) { response.set_redirect("/loop"); });
}

bool LoopbackSites::start()
{
    if (!ca.isValid() || !otherCa.isValid())
        return false;
    // Routes are added to both sites before either starts. With &&, https is not started if http
    // fails.
    addTestRoutes(http);
    addTestRoutes(https);
    return http.start() && https.start();
}

} // namespace testsupport
