// The libcurl layer against real servers on 127.0.0.1: reads, statuses,
// failures, proxies, connection reuse, and that every handle is released.

#include <CurlHandles.h>
#include <HttpRequest.h>
#include <HttpSession.h>

#include <LocalSite.h>
#include <LoopbackProxy.h>
#include <NetworkFaults.h>
#include <RawServer.h>
#include <ScopedEnvironment.h>
#include <TemporaryCa.h>
#include <TestSites.h>

#include <QtTest>

#include <chrono>
#include <memory>
#include <optional>

using platform::HttpFailure;
using platform::HttpRequest;
using platform::HttpSession;
using platform::ProxyMode;
using platform::RequestError;
using namespace testsupport;

namespace
{

// What readAll got: the bytes, the largest single read and the number of read calls.
struct Body {
    QByteArray bytes;
    int largestRead = 0;
    // Counts every call, including the final one that delivers 0.
    int reads = 0;
};

// Reads until a read delivers 0, at most 256 bytes at a time.
Body readAll(HttpRequest &request)
{
    Body body;
    char buffer[256];
    // count starts at 1 so the body runs at least once; the loop stops after the read that gives
    // 0, so a 5-byte body takes two reads: one of 5, then one of 0.
    for (std::size_t count = 1; count > 0;) {
        count = request.read(buffer, sizeof buffer);
        // A read of 0 appends nothing, so the closing read leaves the bytes unchanged.
        body.bytes.append(buffer, static_cast<qsizetype>(count));
        body.largestRead = std::max(body.largestRead, static_cast<int>(count));
        ++body.reads;
    }
    return body;
}

// Answers each request on the connection with "ok", keeping it open.
RawServer::Handler keepAliveOk()
{
    // Serves requests on one connection until readRequest gives an empty head, so a client keeping
    // the connection can send several over it.
    return [](RawConnection &connection) {
        while (!connection.readRequest().empty())
            connection.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    };
}

} // namespace

class HttpRequestTest : public QObject
{
    Q_OBJECT

private:
    // The plain and TLS loopback sites and their authorities, started once in initTestCase and
    // shared by every test.
    std::unique_ptr<LoopbackSites> sites_;

    // "https" picks the TLS site; any other name picks the plain one.
    QString siteUrl(const QString &site, const QString &path) const
    {
        return (site == QLatin1String("https") ? sites_->https : sites_->http).url(path);
    }
    // A null caFile means the loopback sites' own authority; a test passes another file to make
    // the server's certificate untrusted.
    HttpSession session(ProxyMode mode = ProxyMode::Direct, const QString &caFile = {}) const
    {
        std::optional<HttpSession> opened = HttpSession::open(
            "tests", mode, (caFile.isNull() ? sites_->ca.caFile() : caFile).toStdString());
        // qFatal, not QVERIFY, since a helper that returns a value cannot return from the test
        // slot.
        if (!opened)
            qFatal("no HTTP session");
        return *opened;
    }

private slots:
    void initTestCase()
    {
        // Done before the sites start and before any session opens, so the proxy rows are decided
        // by the variables they set themselves.
        takeProxySettingsFromEnvironmentOnly();
        sites_ = std::make_unique<LoopbackSites>();
        QVERIFY(sites_->start());
    }

    // Whatever a test did, nothing it opened is left open.
    void cleanup() { QCOMPARE(platform::liveCurlHandles(), 0); }

    // An open session holds one handle, and an open request brings the count to three; leaving the
    // scope must release all of them.
    void handlesAreCounted()
    {
        {
            const HttpSession opened = session();
            QCOMPARE(platform::liveCurlHandles(), 1);
            const auto request =
                HttpRequest::open(opened, sites_->https.url("/bytes/5").toStdString());
            QVERIFY(request);
            QCOMPARE(platform::liveCurlHandles(), 3);
        }
        QCOMPARE(platform::liveCurlHandles(), 0);
    }

    void bodyComesBackExact_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expectedReads");
        for (const char *site : {"http", "https"}) {
            // Expected reads are the reads of at most 256 bytes plus the closing read of 0: 0
            // bytes gives 1, 5 gives 2, 256 gives 2, and 600 gives 4 (256, 256, 88, then 0).
            for (const int size : {0, 5, 256, 600})
                QTest::addRow("%s %d bytes", site, size)
                    << QString::fromLatin1(site) << size << (size + 255) / 256 + 1;
            // A large body arrives in pieces; only the bound on each read holds.
            QTest::addRow("%s 1 MiB", site) << QString::fromLatin1(site) << (1 << 20) << -1;
        }
    }
    void bodyComesBackExact()
    {
        QFETCH(QString, site);
        QFETCH(int, size);
        QFETCH(int, expectedReads);
        const auto request = HttpRequest::open(
            session(), siteUrl(site, QStringLiteral("/bytes/%1").arg(size)).toStdString());
        QVERIFY(request);
        QCOMPARE(request->status(), 200L);
        const Body body = readAll(*request);
        QCOMPARE(body.bytes, patternBytes(size));
        QVERIFY(body.largestRead <= 256);
        // The 1 MiB rows carry -1, which skips the count check.
        if (expectedReads > 0)
            QCOMPARE(body.reads, expectedReads);
        QVERIFY(request->completed());
        QVERIFY(!request->broken());
        QCOMPARE(request->errorText(), std::string());
        // Once the body has ended, a further read gives 0, even with a null buffer and no room.
        QCOMPARE(request->read(nullptr, 0), std::size_t(0));
    }

    void anyStatusIsAResponse_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
    }
    void anyStatusIsAResponse()
    {
        QFETCH(int, status);
        const auto request = HttpRequest::open(
            session(), sites_->https.url(QStringLiteral("/status/%1").arg(status)).toStdString());
        QVERIFY(request);
        QCOMPARE(request->status(), long(status));
        // An error status still has a readable body, such as "status 404".
        QCOMPARE(readAll(*request).bytes, "status " + QByteArray::number(status));
        QVERIFY(request->completed());
    }

    // Only redirects that keep or raise security are listed; https to http is checked among the
    // failures.
    void redirectsAreFollowedOnlyUpwards_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("http to https") << "http"
                                       << "https";
        QTest::newRow("https to https") << "https"
                                        << "https";
        QTest::newRow("http to http") << "http"
                                      << "http";
    }
    void redirectsAreFollowedOnlyUpwards()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString target = siteUrl(to, QStringLiteral("/bytes/5"));
        // The target goes percent-encoded into the query, so its own "://" and "/" do not break
        // the redirect URL.
        const QString url = siteUrl(from, QStringLiteral("/redirect?to=") +
                                              QString::fromLatin1(QUrl::toPercentEncoding(target)));
        const auto request = HttpRequest::open(session(), url.toStdString());
        QVERIFY(request);
        QCOMPARE(request->status(), 200L);
        QCOMPARE(readAll(*request).bytes, patternBytes(5));
    }

    void noResponseMeansNoRequest_data()
    {
        // The fault, and the kind the request names it by.
        QTest::addColumn<QString>("fault");
        // Each row pairs a fault with the HttpFailure the open must report.
        QTest::addColumn<HttpFailure>("kind");
        QTest::newRow("refused port") << "refused" << HttpFailure::Unreachable;
        QTest::newRow("unresolvable name") << "unresolvable" << HttpFailure::NameNotFound;
        // 99999 is past the largest port number, 65535, so the address itself is malformed.
        QTest::newRow("malformed address") << "malformed" << HttpFailure::BadAddress;
        QTest::newRow("certificate of another authority") << "untrusted" << HttpFailure::Tls;
        QTest::newRow("https to http redirect") << "downgrade" << HttpFailure::RedirectRefused;
        QTest::newRow("HTTPS in capitals to http redirect")
            << "downgrade, capitals" << HttpFailure::RedirectRefused;
        // /loop keeps redirecting, beyond the limit of 10 that the row's name gives.
        QTest::newRow("more than 10 redirects") << "loop" << HttpFailure::TooManyRedirects;
        QTest::newRow("closed without a response") << "closed" << HttpFailure::EmptyReply;
        QTest::newRow("accepted, never answers") << "silent" << HttpFailure::TimedOut;
    }
    void noResponseMeansNoRequest()
    {
        QFETCH(QString, fault);
        QFETCH(HttpFailure, kind);
        // All three servers are made for every row, though each row uses at most one.
        RefusingPort refusing;
        // Reads the request, then returns without writing, so the client sees the connection close
        // with no response.
        RawServer closing([](RawConnection &connection) { connection.readRequest(); });
        RawServer silent(neverAnswers());
        QVERIFY(closing.start() && silent.start());
        QString caFile = sites_->ca.caFile();
        QString url;
        if (fault == QLatin1String("refused"))
            url = QStringLiteral("http://127.0.0.1:%1/").arg(refusing.port());
        else if (fault == QLatin1String("unresolvable"))
            url = QStringLiteral("http://no-such-host.invalid/");
        else if (fault == QLatin1String("malformed"))
            url = QStringLiteral("http://127.0.0.1:99999/");
        else if (fault == QLatin1String("untrusted")) {
            url = sites_->https.url("/bytes/5");
            caFile = sites_->otherCa.caFile();
        } else if (fault.startsWith(QLatin1String("downgrade"))) {
            // The TLS site redirects to the plain site's URL, which counts as a downgrade.
            url = sites_->https.url("/redirect?to=" + QString::fromLatin1(QUrl::toPercentEncoding(
                                                          sites_->http.url("/bytes/5"))));
            // The redirect rule must not depend on the scheme's case.
            if (fault.endsWith(QLatin1String("capitals")))
                url.replace(0, 5, QStringLiteral("HTTPS"));
        } else if (fault == QLatin1String("loop"))
            url = sites_->http.url("/loop");
        else if (fault == QLatin1String("closed"))
            url = closing.url("/");
        else
            url = silent.url("/");
        // Filled only when open fails.
        RequestError error;
        const auto request =
            HttpRequest::open(session(ProxyMode::Direct, caFile), url.toStdString(), {}, &error);
        // A fault before any response yields no request at all, and every handle it took is
        // released at once.
        QVERIFY(!request);
        QCOMPARE(error.kind, kind);
        QVERIFY(!error.text.empty());
        QCOMPARE(platform::liveCurlHandles(), 0);
    }

    void bodyCutShortIsBroken()
    {
        // Every byte the server does send is delivered before the request reports the body broken.
        RawServer server(cutShort(patternBytes(300), 1000));
        QVERIFY(server.start());
        const auto request = HttpRequest::open(session(), server.url("/").toStdString());
        QVERIFY(request);
        QCOMPARE(request->status(), 200L);
        QCOMPARE(readAll(*request).bytes, patternBytes(300));
        // broken and completed exclude each other: a body cut short is never completed.
        QVERIFY(request->broken());
        QVERIFY(!request->completed());
        QCOMPARE(request->failure(), HttpFailure::CutShort);
        QVERIFY(!request->errorText().empty());
    }

    // A deadline ends the transfer however the server sends; the connect and
    // stall rules alone let a server that drips hold it for ever.
    void deadlineEndsTheTransfer_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("headers dripping") << "headers";
        QTest::newRow("body dripping") << "body";
        QTest::newRow("accepted, never answers") << "silent";
        QTest::newRow("deadline passed before the request") << "passed";
    }
    void deadlineEndsTheTransfer()
    {
        QFETCH(QString, fault);
        using namespace std::chrono_literals;
        // Headers or body are dripped every 50 ms, so the transfer never stalls long enough for
        // the stall rule to end it.
        RawServer server(fault == QLatin1String("headers") ? dripping(Drip::Headers, 50ms)
                         : fault == QLatin1String("body")  ? dripping(Drip::Body, 50ms)
                                                           : neverAnswers());
        QVERIFY(server.start());
        platform::RequestOptions options;
        const auto started = std::chrono::steady_clock::now();
        // For "passed" the deadline already lies 1 ms behind when the request starts, so no
        // connection may be made at all.
        options.deadline = started + (fault == QLatin1String("passed") ? -1ms : 1500ms);
        RequestError error;
        const auto request =
            HttpRequest::open(session(), server.url("/").toStdString(), options, &error);
        // The timeout may come while opening (headers, silent, passed) or while reading the body;
        // either way error ends up holding it.
        if (request) {
            readAll(*request);
            QVERIFY(request->broken());
            error = {request->failure(), request->errorText()};
        }
        const auto took = std::chrono::steady_clock::now() - started;
        QVERIFY2(error.kind == HttpFailure::TimedOut, error.text.c_str());
        // Ended at the deadline, not by the 10 s stall rule.
        QVERIFY2(took < 6s, qPrintable(QString::number(took / 1ms)));
        // A passed deadline must stop the request before it connects; every other row connects
        // exactly once.
        QCOMPARE(server.connections(), fault == QLatin1String("passed") ? 0 : 1);
    }

    // A body may come coded only if the client asked; nothing here asks, and
    // libcurl hands such a body over undecoded, so the request says so.
    void bodyCodingsAreReported_data()
    {
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("codings");
        QTest::newRow("none") << "Content-Length: 4\r\n"
                              << "news"
                              << "";
        // identity is no coding, so nothing is reported.
        QTest::newRow("identity") << "Content-Length: 4\r\nContent-Encoding: identity\r\n"
                                  << "news"
                                  << "";
        QTest::newRow("gzip") << "Content-Length: 4\r\nContent-Encoding: gzip\r\n"
                              << "news"
                              << "gzip";
        // The header name matches in any case, and the codings come back in lower case, joined by
        // ", ".
        QTest::newRow("two codings, any case")
            << "Content-Length: 4\r\ncontent-encoding: GZIP, br\r\n"
            << "news"
            << "gzip, br";
        // chunked is a transfer coding libcurl decodes itself, so it is not reported.
        QTest::newRow("chunked") << "Transfer-Encoding: chunked\r\n"
                                 << "4\r\nnews\r\n0\r\n\r\n"
                                 << "";
        // libcurl 7 passes it on; libcurl 8 refuses a transfer coding that it
        // was not asked to decode. Either way, no coded body passes as plain.
        QTest::newRow("gzip as transfer coding") << "Transfer-Encoding: gzip, chunked\r\n"
                                                 << "4\r\nnews\r\n0\r\n\r\n"
                                                 << "gzip";
    }
    void bodyCodingsAreReported()
    {
        QFETCH(QString, headers);
        QFETCH(QString, body);
        QFETCH(QString, codings);
        RawServer server(
            answering("HTTP/1.1 200 OK\r\n" + headers.toStdString() + "\r\n" + body.toStdString()));
        QVERIFY(server.start());
        const auto request = HttpRequest::open(session(), server.url("/").toStdString());
        // When libcurl refuses the gzip transfer coding, the open fails; that also keeps a coded
        // body from passing as plain, so the row ends here.
        if (!request && headers.startsWith(QLatin1String("Transfer-Encoding: gzip")))
            return;
        QVERIFY(request);
        QCOMPARE(QString::fromStdString(request->bodyCodings()), codings);
    }

    // The coding of a redirect's own (empty) body says nothing of the final
    // response's.
    void codingOfARedirectIsForgotten()
    {
        // Anything but /final gets an empty 302 labelled gzip that points at /final, which answers
        // plainly.
        RawServer server([](RawConnection &connection) {
            for (std::string head; !(head = connection.readRequest()).empty();) {
                // rfind from position 0 tests whether the head starts with "GET /final ".
                if (head.rfind("GET /final ", 0) == 0)
                    connection.write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnews");
                else
                    connection.write("HTTP/1.1 302 Found\r\nLocation: /final\r\n"
                                     "Content-Encoding: gzip\r\nContent-Length: 0\r\n\r\n");
            }
        });
        QVERIFY(server.start());
        const auto request = HttpRequest::open(session(), server.url("/").toStdString());
        QVERIFY(request);
        QCOMPARE(readAll(*request).bytes, QByteArray("news"));
        // Only the final response's codings count: the gzip of the 302 is not reported.
        QCOMPARE(request->bodyCodings(), std::string());
    }

    void agentReachesServer()
    {
        // Opened without a CA file, which a plain-http request does not need; the /agent page
        // echoes the agent string it received.
        const auto opened = HttpSession::open("vb wininet", ProxyMode::Direct);
        QVERIFY(opened);
        const auto request = HttpRequest::open(*opened, sites_->http.url("/agent").toStdString());
        QVERIFY(request);
        QCOMPARE(readAll(*request).bytes, QByteArray("vb wininet"));
    }

    void proxyFollowsTheMode_data()
    {
        QTest::addColumn<ProxyMode>("mode");
        QTest::addColumn<std::optional<QByteArray>>("noProxy");
        QTest::addColumn<bool>("viaProxy");
        QTest::newRow("system settings use http_proxy")
            << ProxyMode::System << std::optional<QByteArray>() << true;
        QTest::newRow("system settings except no_proxy hosts")
            << ProxyMode::System << std::optional<QByteArray>("127.0.0.1") << false;
        QTest::newRow("direct ignores http_proxy")
            << ProxyMode::Direct << std::optional<QByteArray>() << false;
    }
    void proxyFollowsTheMode()
    {
        QFETCH(ProxyMode, mode);
        QFETCH(std::optional<QByteArray>, noProxy);
        QFETCH(bool, viaProxy);
        LoopbackProxy proxy;
        QVERIFY(proxy.start());
        // http_proxy points at the loopback proxy, no_proxy is set or removed by the row, and
        // NO_PROXY is removed so only the lower-case form decides.
        const ScopedEnvironment httpProxy("http_proxy", proxy.url().toLatin1());
        const ScopedEnvironment noProxyLower("no_proxy", noProxy);
        const ScopedEnvironment noProxyUpper("NO_PROXY", std::nullopt);
        const QString url = sites_->http.url("/bytes/5");
        const auto request = HttpRequest::open(session(mode), url.toStdString());
        QVERIFY(request);
        const QByteArray body = readAll(*request).bytes;
        if (viaProxy) {
            QCOMPARE(body, QByteArray("via proxy"));
            QCOMPARE(proxy.requestLines().size(), std::size_t(1));
            // Through a proxy, the request line carries the whole URL, not only the path.
            QCOMPARE(QString::fromStdString(proxy.requestLines().front()),
                     "GET " + url + " HTTP/1.1");
        } else {
            QCOMPARE(body, patternBytes(5));
            // Going direct, the proxy must see no request at all.
            QVERIFY(proxy.requestLines().empty());
        }
    }

    void keptConnectionServesTheNextRequest_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("connections");
        QTest::newRow("kept") << true << 1;
        QTest::newRow("not kept") << false << 2;
    }
    void keptConnectionServesTheNextRequest()
    {
        QFETCH(bool, keep);
        QFETCH(int, connections);
        RawServer server(keepAliveOk());
        QVERIFY(server.start());
        // Both requests share one session; with keepConnection the second goes over the first
        // one's connection, so the server counts 1 instead of 2.
        const HttpSession opened = session();
        platform::RequestOptions options;
        options.keepConnection = keep;
        for (int i = 0; i < 2; ++i) {
            const auto request = HttpRequest::open(opened, server.url("/").toStdString(), options);
            QVERIFY(request);
            QCOMPARE(readAll(*request).bytes, QByteArray("ok"));
        }
        QCOMPARE(server.connections(), connections);
    }
};

// A QCoreApplication suffices, since nothing here opens a window.
QTEST_GUILESS_MAIN(HttpRequestTest)
#include "tst_http_request.moc"
