// URLSource against real servers on 127.0.0.1: the text that comes back and
// whether the fetch says it succeeded.

#include <UrlSource.h>

#include <CurlHandles.h>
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
#include <mutex>
#include <string>
#include <vector>

using platform::HttpFailure;
using namespace testsupport;

namespace
{

// Counts the events it receives.
class EventCounter : public QObject
{
public:
    int events = 0;
    // Counts every event sent to it and marks it handled; the tests use it to see whether a posted
    // event was delivered during a fetch.
    bool event(QEvent *) override
    {
        ++events;
        return true;
    }
};

} // namespace

class UrlSourceTest : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase and shared by every test function.
    std::unique_ptr<LoopbackSites> sites_;
    // The conditions the versioned news was asked with, in order.
    std::mutex conditionsMutex_;
    // Each entry is If-None-Match and If-Modified-Since joined by '|', each empty when not sent,
    // so a request with neither records "|". The mutex guards it between the site's handler and
    // the test.
    std::vector<std::string> conditions_;

    web::FetchResult fetch(const QString &url) const
    {
        // The test authority's file lets the HTTPS site's certificate be accepted; the other
        // arguments keep their defaults.
        return web::URLSource(url, sites_->ca.caFile());
    }
    QString echoUrl(const QByteArray &bytes) const
    {
        // The bytes travel as hexadecimal, so any value, zero included, reaches the echo route and
        // comes back as the body.
        return sites_->https.url("/echo?hex=" + QString::fromLatin1(bytes.toHex()));
    }

private slots:
    void initTestCase()
    {
        sites_ = std::make_unique<LoopbackSites>();
        // News in one version, named by its ETag and date; asked for with
        // either, it answers that nothing changed.
        sites_->https.server().Get("/versioned", [this](const httplib::Request &request,
                                                        httplib::Response &response) {
            {
                const std::lock_guard<std::mutex> lock(conditionsMutex_);
                conditions_.push_back(request.get_header_value("If-None-Match") + "|" +
                                      request.get_header_value("If-Modified-Since"));
            }
            // The validators go on every answer, the 304 included.
            response.set_header("ETag", "\"v1\"");
            response.set_header("Last-Modified", "Sun, 13 Dec 2026 10:00:00 GMT");
            // Either header matching alone is enough for a 304.
            if (request.get_header_value("If-None-Match") == "\"v1\"" ||
                request.get_header_value("If-Modified-Since") == "Sun, 13 Dec 2026 10:00:00 GMT") {
                response.status = 304;
                return;
            }
            response.set_content("Nouvelles", "text/plain");
        });
        sites_->https.server().Get("/to-versioned",
                                   [](const httplib::Request &, httplib::Response &response) {
                                       response.set_header("ETag", "\"redirect\"");
                                       // The redirect carries an ETag of its own, which must not
                                       // end up in the result's validators.
                                       response.set_redirect("/versioned");
                                   });
        // The extra routes are added before the sites start listening.
        QVERIFY(sites_->start());
    }

    // After every test function, passed or failed, no curl handle may be left alive.
    void cleanup() { QCOMPARE(platform::liveCurlHandles(), 0); }

    void bodyComesBackExact_data()
    {
        QTest::addColumn<int>("size");
        // Sizes on both sides of the 256-byte read and one large body; 0 checks that an empty body
        // is an empty success.
        for (const int size : {0, 5, 256, 600, 1000000})
            QTest::addRow("%d bytes", size) << size;
    }
    void bodyComesBackExact()
    {
        QFETCH(int, size);
        const web::FetchResult result =
            fetch(sites_->https.url(QStringLiteral("/bytes/%1").arg(size)));
        QVERIFY2(result.succeeded, qPrintable(result.errorText));
        QCOMPARE(result.text, QString::fromLatin1(patternBytes(size)));
        // Success carries no error text.
        QVERIFY(result.errorText.isEmpty());
    }

    void bytesBecomeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8 e acute") << QByteArray("\xC3\xA9t\xC3\xA9") << QStringLiteral("été");
        QTest::newRow("windows-1252 e acute") << QByteArray("\xE9t\xE9") << QStringLiteral("été");
        QTest::newRow("windows-1252 euro") << QByteArray("5 \x80") << QStringLiteral("5 €");
        // Eight bytes; the three-byte mark becomes one U+FEFF, so the text has six characters.
        QTest::newRow("byte-order mark, zero byte, line ends")
            << QByteArray("\xEF\xBB\xBF"
                          "a\0\r\n ",
                          8)
            << QStringView(u"\uFEFFa\0\r\n ", 6).toString();
        QTest::newRow("utf-8 across two reads")
            << QByteArray(255, 'x') + "\xC3\xA9" << QString(255, u'x') + QStringLiteral("é");
    }
    void bytesBecomeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const web::FetchResult result = fetch(echoUrl(bytes));
        QVERIFY(result.succeeded);
        QCOMPARE(result.text, text);
    }

    // What a failed fetch reports, for each way the HTTP layer can fail: no
    // response at all (one stands for every fault that the HTTP layer's own
    // table covers), a status outside 200 to 299, a body cut short.
    void failureIsReported_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        QTest::addColumn<HttpFailure>("kind");
        // The launcher's own words for a status; the library's, whatever they
        // are, for a transfer that failed.
        QTest::addColumn<QString>("errorText");
        // The empty errorText matches any message, so this row only checks that some message is
        // there.
        QTest::newRow("no response")
            << "refused" << QString() << HttpFailure::Unreachable << QString();
        // A 404 or 500 still returns its page as the text and is no transfer failure; the status
        // alone makes the fetch fail.
        QTest::newRow("404 keeps its page")
            << "404"
            << "status 404" << HttpFailure::None << "HTTP status 404";
        QTest::newRow("500 keeps its page")
            << "500"
            << "status 500" << HttpFailure::None << "HTTP status 500";
        // The raw server's body stops after 300 pattern bytes; those are kept as the text and the
        // failure is CutShort.
        QTest::newRow("body cut short keeps the part")
            << "cut" << QString::fromLatin1(patternBytes(300)) << HttpFailure::CutShort
            << QString();
    }
    void failureIsReported()
    {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        QFETCH(HttpFailure, kind);
        QFETCH(QString, errorText);
        // Both servers are made for every row, whichever one the row uses.
        RefusingPort refusing;
        RawServer cut(cutShort(patternBytes(300), 1000));
        QVERIFY(cut.start());
        web::FetchResult result;
        if (fault == QLatin1String("refused"))
            result = fetch(QStringLiteral("http://127.0.0.1:%1/").arg(refusing.port()));
        else if (fault == QLatin1String("cut"))
            result = fetch(cut.url("/"));
        else
            result = fetch(sites_->https.url("/status/" + fault));
        QVERIFY(!result.succeeded);
        QCOMPARE(result.transferFailure, kind);
        QVERIFY(!result.errorText.isEmpty());
        // contains with an empty errorText is always true, so rows with no fixed words rely on the
        // isEmpty check above.
        QVERIFY2(result.errorText.contains(errorText), qPrintable(result.errorText));
        QCOMPARE(result.text, text);
    }

    // A body over the bound is not read past it; one at the bound is whole.
    void bodyOverTheBoundFails_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("succeeded");
        // The bound is inclusive: 1000 bytes at a bound of 1000 succeed, while 1001 fail.
        QTest::newRow("at the bound") << "1000" << true;
        QTest::newRow("one byte over") << "1001" << false;
        QTest::newRow("never ends") << "endless" << false;
    }
    void bodyOverTheBoundFails()
    {
        QFETCH(QString, body);
        QFETCH(bool, succeeded);
        RawServer endless(endlessBody());
        QVERIFY(endless.start());
        web::FetchLimits limits;
        limits.maxBytes = 1000;
        const QString url = body == QLatin1String("endless") ? endless.url("/")
                                                             : sites_->https.url("/bytes/" + body);
        const web::FetchResult result = web::URLSource(url, sites_->ca.caFile(), limits);
        QCOMPARE(result.succeeded, succeeded);
        if (succeeded) {
            QCOMPARE(result.text, QString::fromLatin1(patternBytes(1000)));
        } else {
            // A body over the bound leaves no text at all, not its first 1000 bytes.
            QVERIFY(result.text.isEmpty());
            QVERIFY2(result.errorText.contains("larger than 1000"), qPrintable(result.errorText));
        }
    }

    // Compressed bytes are not the news: a coded body fails the fetch unread.
    void codedBodyFails_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("gzip") << "Content-Encoding: gzip" << false;
        QTest::newRow("deflate") << "Content-Encoding: deflate" << false;
        QTest::newRow("br") << "Content-Encoding: br" << false;
        // identity is no coding, so the same ten bytes are accepted.
        QTest::newRow("identity") << "Content-Encoding: identity" << true;
    }
    void codedBodyFails()
    {
        QFETCH(QString, header);
        QFETCH(bool, succeeded);
        // The start of a gzip member, as a server might send it.
        const std::string gzipStart("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
        // Content-Length matches the ten bytes sent, so a failure can come only from the coding
        // header.
        RawServer server(answering("HTTP/1.1 200 OK\r\n" + header.toStdString() +
                                   "\r\nContent-Length: 10\r\n\r\n" + gzipStart));
        QVERIFY(server.start());
        const web::FetchResult result = fetch(server.url("/"));
        QCOMPARE(result.succeeded, succeeded);
        if (!succeeded) {
            QVERIFY(result.text.isEmpty());
            // The word after the header's name, such as gzip, must appear in the error text.
            const QString coding = header.section(QLatin1Char(' '), 1);
            QVERIFY2(result.errorText.contains(coding), qPrintable(result.errorText));
        }
    }

    // However slowly the server sends, the fetch is over by the deadline.
    void dripEndsAtTheDeadline()
    {
        using namespace std::chrono_literals;
        // The server sends its body slowly, a step every 100 ms, and the deadline is 1.5 s off.
        // The 6 s check leaves room for a slow machine but catches a fetch that keeps reading.
        RawServer server(dripping(Drip::Body, 100ms));
        QVERIFY(server.start());
        web::FetchLimits limits;
        const auto started = std::chrono::steady_clock::now();
        limits.deadline = started + 1500ms;
        // Plain HTTP, so no authority file is passed.
        const web::FetchResult result = web::URLSource(server.url("/"), QString(), limits);
        QVERIFY(!result.succeeded);
        QCOMPARE(result.transferFailure, HttpFailure::TimedOut);
        QVERIFY(std::chrono::steady_clock::now() - started < 6s);
    }

    // The first download names its version; asked again with it, the site
    // says nothing changed, which is no failure and carries no text. A
    // redirect's own validators are not the news's.
    void unchangedNewsIsNotSentAgain_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("direct") << "/versioned";
        QTest::newRow("through a redirect") << "/to-versioned";
    }

    void unchangedNewsIsNotSentAgain()
    {
        QFETCH(QString, path);
        {
            const std::lock_guard<std::mutex> lock(conditionsMutex_);
            conditions_.clear();
        }
        const QString url = sites_->https.url(path);
        const web::FetchResult first = fetch(url);
        QVERIFY(first.succeeded && !first.notModified);
        QCOMPARE(first.text, QStringLiteral("Nouvelles"));
        QCOMPARE(first.validators.entityTag, std::string("\"v1\""));
        QCOMPARE(first.validators.lastModified, std::string("Sun, 13 Dec 2026 10:00:00 GMT"));

        // The first result's validators are sent back as they are.
        const web::FetchResult again =
            web::URLSource(url, sites_->ca.caFile(), {}, first.validators);
        // Unchanged news is neither a success nor an error: no text and an empty errorText.
        QVERIFY(again.notModified);
        QVERIFY(!again.succeeded);
        QVERIFY(again.text.isEmpty());
        QVERIFY(again.errorText.isEmpty());

        // Another version asked about: the news comes whole.
        const web::FetchResult changed =
            web::URLSource(url, sites_->ca.caFile(), {}, {"\"v0\"", std::string()});
        QVERIFY(changed.succeeded && !changed.notModified);
        QCOMPARE(changed.text, QStringLiteral("Nouvelles"));

        const std::lock_guard<std::mutex> lock(conditionsMutex_);
        // Three requests in order: one with no conditions, one with both from the first answer,
        // and one with only the other ETag. The same list through the redirect shows that its
        // "redirect" ETag was not kept.
        QCOMPARE(conditions_, (std::vector<std::string>{"|", "\"v1\"|Sun, 13 Dec 2026 10:00:00 GMT",
                                                        "\"v0\"|"}));
    }

    // A 304 that nothing asked for is not news.
    void unaskedNotModifiedFails()
    {
        // The status route answers 304 to a request that carried no conditions.
        const web::FetchResult result = fetch(sites_->https.url("/status/304"));
        QVERIFY(!result.succeeded);
        QVERIFY(!result.notModified);
    }

    void emptyNewsIsSuccess()
    {
        const web::FetchResult result = fetch(sites_->https.url("/bytes/0"));
        QVERIFY(result.succeeded);
        QVERIFY(result.text.isEmpty());
    }

    void agentIsVbWininet()
    {
        // The agent route echoes the User-Agent sent, which must be exactly this string.
        QCOMPARE(fetch(sites_->https.url("/agent")).text, QStringLiteral("vb wininet"));
    }

    void proxyInEnvironmentIsIgnored()
    {
        LoopbackProxy proxy;
        QVERIFY(proxy.start());
        // Both proxy variables name the local proxy and no_proxy is removed, so nothing but the
        // fetcher itself can keep the request off the proxy.
        const ScopedEnvironment httpProxy("http_proxy", proxy.url().toLatin1());
        const ScopedEnvironment httpsProxy("https_proxy", proxy.url().toLatin1());
        const ScopedEnvironment noProxy("no_proxy", std::nullopt);
        const web::FetchResult result = fetch(sites_->http.url("/bytes/5"));
        QVERIFY(result.succeeded);
        QCOMPARE(result.text, QStringLiteral("abcde"));
        // The proxy saw no request line, so the fetch went straight to the site.
        QVERIFY(proxy.requestLines().empty());
    }

    // A waiting event stands for waiting input: it is served between reads,
    // never when a single read ends the body.
    void waitingEventsServedBetweenReads_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("served");
        QTest::newRow("empty body: one read") << 0 << 0;
        QTest::newRow("600 bytes: reads in a loop") << 600 << 1;
    }
    void waitingEventsServedBetweenReads()
    {
        QFETCH(int, size);
        QFETCH(int, served);
        EventCounter counter;
        // Events already waiting are handled first, so only the posted one can be counted.
        QCoreApplication::processEvents();
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        const web::FetchResult result =
            fetch(sites_->https.url(QStringLiteral("/bytes/%1").arg(size)));
        QVERIFY(result.succeeded);
        // For 600 bytes the event is delivered once during the fetch; for an empty body it is not
        // delivered at all.
        QCOMPARE(counter.events, served);
        // Anything the fetch left undelivered is sent now, so the event arrives exactly once
        // either way.
        QCoreApplication::sendPostedEvents(&counter);
        QCOMPARE(counter.events, 1);
    }
};

QTEST_MAIN(UrlSourceTest)
#include "tst_url_source.moc"
