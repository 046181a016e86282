// The server line built with the address of the document a community's site
// publishes: against a real HTTPS site on 127.0.0.1 with the test's own
// certificate authority, the line shows the document's facts at the game
// server's rhythm (30 times faster here), asks again only if the document
// changed, keeps its line on a 304, reads a stale document as unavailable,
// and sends the game server nothing; and, with the real publisher writing
// the file, shows what the game server told the publisher. The status view's engine never starts
// (tests/support's NullEngine), so this runs under the sanitizers too.

#include "DeferredWebView.h"
#include "ElidedLabel.h"
#include "FormFixture.h"
#include "LocalSite.h"
#include "LoopbackGameServer.h"
#include "ServerLine.h"
#include "TemporaryCa.h"
#include "WarningLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>
#include <optional>

using namespace std::chrono_literals;

namespace
{

const PollRhythm Quick{1000ms, 20, {2000ms, 4000ms, 10000ms}};

qint64 shortest(qint64 lowest, qint64)
{
    return lowest;
}

const QString Facts = QStringLiteral("En ligne · 12/32 joueurs · ile_centrale");
const QString Unavailable = QStringLiteral("État du serveur indisponible");
constexpr char EntityTag[] = "\"doc-1\"";
constexpr char LastModified[] = "Sun, 13 Dec 2026 22:40:00 GMT";

QString httpDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
}

QByteArray document(const QDateTime &updated)
{
    return R"({"format": 1, "updated": ")" + updated.toUTC().toString(Qt::ISODate).toUtf8() +
           R"(", "online": true, "name": "TOLVERN Sandbox", "map": "ile_centrale",)"
           R"( "players": 12, "max_players": 32, "player_list": [)"
           R"({"name": "Maëlle", "score": 12, "seconds": 1234}]})";
}

// What the site serves and what reached it, shared with its thread.
class PublishedSite
{
public:
    struct Request {
        std::string ifNoneMatch;
        std::string ifModifiedSince;
    };

    PublishedSite() : m_site(&m_ca)
    {
        m_site.server().Get("/status.json", [this](const httplib::Request &request,
                                                   httplib::Response &response) {
            std::lock_guard lock(m_mutex);
            m_requests.push_back({request.get_header_value("If-None-Match"),
                                  request.get_header_value("If-Modified-Since")});
            if (!m_file.isEmpty()) {
                serveFile(request, response);
                return;
            }
            if (m_dateAhead)
                response.set_header(
                    "Date",
                    httpDate(QDateTime::currentDateTimeUtc().addSecs(*m_dateAhead)).toStdString());
            response.set_header("ETag", EntityTag);
            response.set_header("Last-Modified", LastModified);
            if (m_answerNotModified && request.get_header_value("If-None-Match") == EntityTag) {
                response.status = 304;
                return;
            }
            response.set_content(m_body.toStdString(), "application/json");
        });
    }

    bool start() { return m_ca.isValid() && m_site.start(); }
    QString url() const { return m_site.url(QStringLiteral("/status.json")); }
    QString caFile() const { return m_ca.caFile(); }

    // The body of every 200, the Date header (seconds from the local clock;
    // none when empty) and whether a request naming the version gets a 304.
    void serve(const QByteArray &body, std::optional<int> dateAhead = 0,
               bool answerNotModified = true)
    {
        std::lock_guard lock(m_mutex);
        m_body = body;
        m_dateAhead = dateAhead;
        m_answerNotModified = answerNotModified;
    }
    // The file as a web server serves one: its version named by its size
    // and modification time, a 304 when the request names that version.
    void serveFile(const QString &path)
    {
        std::lock_guard lock(m_mutex);
        m_file = path;
    }
    int notModifiedCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_notModified;
    }
    std::vector<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::size_t requestCount() const { return requests().size(); }

private:
    // With m_mutex held.
    void serveFile(const httplib::Request &request, httplib::Response &response)
    {
        QFile file(m_file);
        const QFileInfo info(m_file);
        if (!file.open(QIODevice::ReadOnly)) {
            response.status = 404;
            return;
        }
        const QByteArray body = file.readAll();
        const QDateTime modified = info.lastModified().toUTC();
        const std::string tag = QStringLiteral("\"%1-%2\"")
                                    .arg(body.size())
                                    .arg(modified.toMSecsSinceEpoch())
                                    .toStdString();
        response.set_header("Date", httpDate(QDateTime::currentDateTimeUtc()).toStdString());
        response.set_header("ETag", tag);
        response.set_header("Last-Modified", httpDate(modified).toStdString());
        if (request.get_header_value("If-None-Match") == tag) {
            ++m_notModified;
            response.status = 304;
            return;
        }
        response.set_content(body.toStdString(), "application/json");
    }

    testsupport::TemporaryCa m_ca;
    testsupport::LocalSite m_site;
    mutable std::mutex m_mutex;
    QByteArray m_body;
    std::optional<int> m_dateAhead = 0;
    bool m_answerNotModified = true;
    std::vector<Request> m_requests;
    QString m_file;
    int m_notModified = 0;
};

// A form whose home page's line reads the site's document.
struct Watched {
    explicit Watched(const PublishedSite &site)
    {
        view = form.findChild<platform::DeferredWebView *>(QStringLiteral("WebBrowser1"));
        view->setEngineModule(QStringLiteral(NULL_ENGINE_MODULE));
        view->setUrl(QUrl(QStringLiteral("http://127.0.0.1:9/")));
        line = new ServerLine(form, *frame(form, "Frame1"), *view, site.url(), site.caFile(),
                              PollInterval(shortest, Quick));
    }

    Form1 form;
    platform::DeferredWebView *view;
    ServerLine *line;
};

} // namespace

class ServerLinePublishedTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void showsTheDocumentsFactsAndAsksTheGameServerNothing();
    void asksAgainOnlyIfChangedAndKeepsTheLineOnNotModified();
    void staleDocumentReadsUnavailable_data();
    void staleDocumentReadsUnavailable();
    void refusedDocumentSaidOnce_data();
    void refusedDocumentSaidOnce();
    void readsWhatThePublisherWrites();

private:
    std::unique_ptr<PublishedSite> m_site;
};

void ServerLinePublishedTest::init()
{
    m_site = std::make_unique<PublishedSite>();
    QVERIFY(m_site->start());
}

// The facts as the direct path words them, without a round trip (nothing
// timed the game server); the player list for the status page; not one
// datagram to a game server listening on the loopback.
void ServerLinePublishedTest::showsTheDocumentsFactsAndAsksTheGameServerNothing()
{
    testsupport::LoopbackGameServer gameServer;
    QVERIFY(gameServer.start());
    m_site->serve(document(QDateTime::currentDateTimeUtc()), 0, false);
    Watched watched(*m_site);
    watched.form.show();
    QTRY_COMPARE_WITH_TIMEOUT(watched.line->label().fullText(), Facts, 10000);
    QVERIFY(watched.view->unreachableDetails().contains(
        QStringLiteral("<td>Maëlle</td><td>12</td><td>20 min 34 s</td>")));
    QTRY_VERIFY_WITH_TIMEOUT(m_site->requestCount() >= 3, 10000);
    QCOMPARE(watched.line->label().fullText(), Facts);
    QCOMPARE(watched.line->interval(), 800ms);
    QVERIFY(gameServer.requests().isEmpty());
}

// The first request names no version; every later one names the last 200's,
// and the 304s keep the line as it was, at the period.
void ServerLinePublishedTest::asksAgainOnlyIfChangedAndKeepsTheLineOnNotModified()
{
    m_site->serve(document(QDateTime::currentDateTimeUtc()));
    Watched watched(*m_site);
    watched.form.show();
    QTRY_VERIFY_WITH_TIMEOUT(m_site->requestCount() >= 3, 10000);
    const std::vector<PublishedSite::Request> requests = m_site->requests();
    QVERIFY(requests[0].ifNoneMatch.empty() && requests[0].ifModifiedSince.empty());
    for (std::size_t i = 1; i < requests.size(); ++i) {
        QCOMPARE(QString::fromStdString(requests[i].ifNoneMatch), QString::fromLatin1(EntityTag));
        QCOMPARE(QString::fromStdString(requests[i].ifModifiedSince),
                 QString::fromLatin1(LastModified));
    }
    QTRY_COMPARE_WITH_TIMEOUT(watched.line->label().fullText(), Facts, 5000);
    QCOMPARE(watched.line->interval(), 800ms);
}

// Older than 2 minutes by the site's Date, or by the local clock when the
// response has none: unavailable, and the polls back off as for a silent
// game server.
void ServerLinePublishedTest::staleDocumentReadsUnavailable_data()
{
    QTest::addColumn<int>("updatedAgo"); // seconds before the local clock
    QTest::addColumn<std::optional<int>>("dateAhead");
    QTest::newRow("old by the site's clock and the local one") << 300 << std::optional(0);
    QTest::newRow("fresh by the local clock, old by the site's") << 0 << std::optional(180);
    QTest::newRow("no Date: the local clock") << 300 << std::optional<int>();
}

void ServerLinePublishedTest::staleDocumentReadsUnavailable()
{
    QFETCH(int, updatedAgo);
    QFETCH(std::optional<int>, dateAhead);
    m_site->serve(document(QDateTime::currentDateTimeUtc().addSecs(-updatedAgo)), dateAhead);
    Watched watched(*m_site);
    watched.form.show();
    QTRY_COMPARE_WITH_TIMEOUT(watched.line->label().fullText(), Unavailable, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(watched.line->interval(), 4000ms, 10000);
}

// A document the launcher cannot use reads as unavailable, and is said on
// stderr once in a run, not at every poll.
void ServerLinePublishedTest::refusedDocumentSaidOnce_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not JSON") << QByteArray("<html>502</html>");
    QTest::newRow("wrong format") << QByteArray(R"({"format": 2, "online": false})");
    QTest::newRow("past 64 KiB") << document(QDateTime::currentDateTimeUtc()) +
                                        QByteArray(64 * 1024, ' ');
}

void ServerLinePublishedTest::refusedDocumentSaidOnce()
{
    QFETCH(QByteArray, body);
    testsupport::WarningLog warnings;
    m_site->serve(body, 0, false);
    Watched watched(*m_site);
    watched.form.show();
    QTRY_VERIFY_WITH_TIMEOUT(m_site->requestCount() >= 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(watched.line->label().fullText(), Unavailable, 5000);
    QCOMPARE(warnings.count(QStringLiteral("Published server status refused")), 1);
}

// The whole chain: the publisher asks the game server and writes its file,
// a web server serves the file, and the line shows what the game server
// said; the file kept byte for byte between rounds gets 304s.
void ServerLinePublishedTest::readsWhatThePublisherWrites()
{
#ifdef STATUS_PUBLISHER_PATH
    testsupport::LoopbackGameServer gameServer;
    QVERIFY(gameServer.start());
    testsupport::InfoFacts facts;
    facts.players = 3;
    facts.maxPlayers = 16;
    gameServer.setHandler(gameServer.answeringWithChallenge(facts, testsupport::demoPlayers()));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString out = folder.filePath(QStringLiteral("status.json"));
    QProcess publisher;
    publisher.start(QStringLiteral(STATUS_PUBLISHER_PATH),
                    {QStringLiteral("--server"),
                     QStringLiteral("127.0.0.1:%1").arg(gameServer.port()), QStringLiteral("--out"),
                     out, QStringLiteral("--every"), QStringLiteral("1")});
    QVERIFY(publisher.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    m_site->serveFile(out);

    Watched watched(*m_site);
    watched.form.show();
    QTRY_COMPARE_WITH_TIMEOUT(watched.line->label().fullText(),
                              QStringLiteral("En ligne · 3/16 joueurs · ile_centrale"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_site->notModifiedCount() >= 2, 15000);
    const std::vector<PublishedSite::Request> requests = m_site->requests();
    QVERIFY(requests.front().ifNoneMatch.empty());
    QVERIFY(!requests.back().ifNoneMatch.empty());
    QCOMPARE(watched.line->label().fullText(),
             QStringLiteral("En ligne · 3/16 joueurs · ile_centrale"));

    publisher.terminate();
    QVERIFY(publisher.waitForFinished(10000));
    QCOMPARE(publisher.exitCode(), 0);
#else
    QSKIP("the publisher is built on Linux only");
#endif
}

QTEST_MAIN(ServerLinePublishedTest)
#include "tst_server_line_published.moc"
