// How often the server line asks the game server, and what: counted in the
// datagrams a game server on 127.0.0.1, started by the test, receives. A
// server answers a bounded number of query packets for all its players
// together, so a launcher asks as little as it can: the facts alone while no
// player list is on screen, with the server's last challenge, and less often
// while the server does not answer.

#include "DeferredWebView.h"
#include "ElidedLabel.h"
#include "FormFixture.h"
#include "LoopbackGameServer.h"
#include "ServerLine.h"
#include "ServerQueryProtocol.h"
#include "StatusNotice.h"

#include <QPushButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace
{

// The challenge the loopback server gives (LoopbackGameServer).
constexpr quint32 Challenge = 0x5EED1234;

// The game server's rhythm, 30 times faster: 1 s with its spread, then 2, 4
// and 10 s.
const PollRhythm Quick{1000ms, 20, {2000ms, 4000ms, 10000ms}};

// Each wait the shortest of the spread: 24 s, or 800 ms in the quick rhythm.
qint64 shortest(qint64 lowest, qint64)
{
    return lowest;
}

bool isPlayerRequest(const QByteArray &request)
{
    return request.size() > 4 && request[4] == 'U';
}

// A form whose status view shows the notice in its place once the window
// has been painted, with "Réessayer", without loading the web engine.
struct Watched {
    Watched(quint16 port, const PollRhythm &rhythm)
    {
        view = form.findChild<platform::DeferredWebView *>(QStringLiteral("WebBrowser1"));
        view->setEngineModule(QStringLiteral(NULL_ENGINE_MODULE));
        view->setUrl(QUrl(QStringLiteral("http://127.0.0.1:9/")));
        line = new ServerLine(form, *frame(form, "Frame1"), *view, QHostAddress::LocalHost, port,
                              PollInterval(shortest, rhythm));
    }

    Form1 form;
    platform::DeferredWebView *view;
    ServerLine *line; // the home page's
};

} // namespace

class ServerLinePollsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void steadyPollIsOneFactsRequest();
    void playersAskedOnlyWhileTheListShows();
    void backsOffWhileSilentAndComesBackOnAnswer();
    void playerBringsThePeriodBack_data();
    void playerBringsThePeriodBack();

private:
    std::unique_ptr<testsupport::LoopbackGameServer> m_server;
};

void ServerLinePollsTest::init()
{
    m_server = std::make_unique<testsupport::LoopbackGameServer>();
    QVERIFY(m_server->start());
}

// The first poll learns the challenge; every poll after it is one datagram:
// the facts, with that challenge.
void ServerLinePollsTest::steadyPollIsOneFactsRequest()
{
    m_server->setHandler(
        testsupport::LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    Watched watched(m_server->port(), Quick);
    watched.form.show();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requests().size() >= 5, 10000);
    const QByteArray withChallenge = serverquery::encodeInfoRequest(Challenge);
    QCOMPARE(m_server->requests().first(5),
             (QList<QByteArray>{serverquery::encodeInfoRequest(), withChallenge, withChallenge,
                                withChallenge, withChallenge}));
    QVERIFY(
        std::none_of(m_server->requests().begin(), m_server->requests().end(), isPlayerRequest));
    QVERIFY(watched.line->label().fullText().startsWith(QStringLiteral("En ligne · 3/16 joueurs")));
}

// The player list is asked for while the Status tab shows it, and only then;
// the players' request carries the challenge too.
void ServerLinePollsTest::playersAskedOnlyWhileTheListShows()
{
    m_server->setHandler(
        testsupport::LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    Watched watched(m_server->port(), Quick);
    watched.form.show();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requests().size() >= 3, 10000);
    QVERIFY(watched.view->notice()); // in its tab, not shown
    QVERIFY(!watched.view->unreachableDetailsShown());
    QVERIFY(
        std::none_of(m_server->requests().begin(), m_server->requests().end(), isPlayerRequest));
    QVERIFY(!watched.view->unreachableDetails().contains(QStringLiteral("Maëlle")));

    clickLabel(watched.form, "Label6"); // Status
    QVERIFY(watched.view->unreachableDetailsShown());
    platform::StatusNotice *notice = watched.view->notice();
    QTRY_VERIFY_WITH_TIMEOUT(notice->detailsText().contains(QStringLiteral("Maëlle")), 10000);
    const QString details = watched.view->unreachableDetails();
    QVERIFY(details.contains(QStringLiteral("<td>Maëlle</td><td>42</td><td>1 h 02 min</td>")));
    QVERIFY(details.contains(QStringLiteral("&lt;b&gt;Ravn&lt;/b&gt;")));
    QVERIFY(notice->detailsText().contains(QStringLiteral("<b>Ravn</b>")));
    // Each poll: the facts, then the players, both with the challenge.
    const QList<QByteArray> requests = m_server->requests();
    const qsizetype players = requests.indexOf(serverquery::encodePlayerRequest(Challenge));
    QVERIFY(players > 0);
    QCOMPARE(requests.at(players - 1), serverquery::encodeInfoRequest(Challenge));
    QCOMPARE(requests.count(serverquery::encodePlayerRequest()), 0);

    // Another tab: the list is off screen once the next poll has ended.
    clickLabel(watched.form, "Label2"); // News
    QVERIFY(!watched.view->unreachableDetailsShown());
    QTRY_VERIFY_WITH_TIMEOUT(!watched.view->unreachableDetails().contains(QStringLiteral("Maëlle")),
                             10000);
    const qsizetype off = m_server->requests().size();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requests().size() >= off + 2, 10000);
    const QList<QByteArray> later = m_server->requests().mid(off);
    QVERIFY(std::none_of(later.begin(), later.end(), isPlayerRequest));
}

// A silent server is asked less and less often; once it answers, the
// period is back.
void ServerLinePollsTest::backsOffWhileSilentAndComesBackOnAnswer()
{
    Watched watched(m_server->port(), Quick);
    QCOMPARE(watched.line->interval(), 800ms);
    watched.form.show();
    QTRY_COMPARE_WITH_TIMEOUT(watched.line->interval(), 2000ms, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(watched.line->interval(), 4000ms, 5000);
    // Two polls, each a request and its copy a second later.
    QCOMPARE(m_server->requests().size(), 4);

    m_server->setHandler(
        testsupport::LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    QTRY_COMPARE_WITH_TIMEOUT(watched.line->interval(), 800ms, 8000);
    QVERIFY(watched.line->label().fullText().startsWith(QStringLiteral("En ligne")));
}

// At the game server's own rhythm: a poll left unanswered makes the next
// wait 60 s; the player opening the Status tab or pressing "Réessayer"
// brings it back to the period, anything else does not.
void ServerLinePollsTest::playerBringsThePeriodBack_data()
{
    QTest::addColumn<bool>("onStatusTab"); // the Status tab open before the silence
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("wait"); // in seconds
    QTest::newRow("Status tab opened") << false << "Status" << 24;
    QTest::newRow("Réessayer") << true << "Réessayer" << 24;
    QTest::newRow("News tab opened") << false << "News" << 60;
    QTest::newRow("home page opened again") << true << "Accueil" << 60;
}

void ServerLinePollsTest::playerBringsThePeriodBack()
{
    QFETCH(bool, onStatusTab);
    QFETCH(QString, action);
    QFETCH(int, wait);

    Watched watched(m_server->port(), PollRhythm{});
    QCOMPARE(watched.line->interval(), 24s);
    watched.form.show();
    QTRY_VERIFY(watched.view->notice());
    if (onStatusTab)
        clickLabel(watched.form, "Label6");
    QTRY_COMPARE_WITH_TIMEOUT(watched.line->interval(), 60s, 5000);

    if (action == QLatin1String("Status")) {
        clickLabel(watched.form, "Label6");
    } else if (action == QLatin1String("News")) {
        clickLabel(watched.form, "Label2");
    } else if (action == QLatin1String("Accueil")) {
        clickLabel(watched.form, "Label1");
    } else {
        auto *retry = watched.view->notice()->findChild<QPushButton *>();
        if (!watched.view->notice()->offersRetry())
            QSKIP("no web engine helper program here: the notice offers no retry");
        QTest::mouseClick(retry, Qt::LeftButton);
    }
    QTest::qWait(100);
    QCOMPARE(watched.line->interval(), std::chrono::seconds(wait));
    // One poll so far: the request and its copy.
    QCOMPARE(m_server->requests().size(), 2);
}

QTEST_MAIN(ServerLinePollsTest)
#include "tst_server_line_polls.moc"
