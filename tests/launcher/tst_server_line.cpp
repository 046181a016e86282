// The game server's line on the home page, against a game server on
// 127.0.0.1 started by the test: its place in the free band, its look, what
// screen readers get, and that nothing else of the form moves.

#include "DeferredWebView.h"
#include "ElidedLabel.h"
#include "FormFixture.h"
#include "LoopbackGameServer.h"
#include "WarningLog.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

namespace
{

platform::ElidedLabel *serverLine(const Form1 &form)
{
    return form.findChild<platform::ElidedLabel *>(QStringLiteral("ServerLine"));
}

// The line's own widgets: its text, and "Me prévenir" with its waiting
// text (tst_server_line_notify).
bool isServerLines(const QWidget &w)
{
    return w.objectName().startsWith(QLatin1String("ServerLine"));
}

// Every other widget's place, by name, and the Tab key's order.
QStringList layoutOf(const Form1 &form)
{
    QStringList layout;
    for (const QWidget *w : form.findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !isServerLines(*w)) {
            const QRect g = w->geometry();
            layout << QStringLiteral("%1 %2,%3 %4x%5 %6")
                          .arg(w->objectName())
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(w->font().toString());
        }
    }
    layout.sort();
    QStringList order;
    QWidget *w = label(form, "Label1");
    for (int steps = 0; steps < 100; ++steps, w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && !isServerLines(*w) &&
            !order.contains(w->objectName()))
            order << w->objectName();
    }
    return layout + QStringList{order.join(QLatin1Char(' '))};
}

} // namespace

class ServerLineTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void showsTheServersAnswer();
    void sitsInTheFreeBandAndMovesNothing();
    void longLineIsElidedAndReadWhole();
    void silentServerIsUnavailableWithinTwoSeconds();
    void onlyARefusedAnswerIsLogged_data();
    void onlyARefusedAnswerIsLogged();
    void noQueryWhileMinimised();
    void lostFirstRequestIsStillOnline();
    void roundTripInTheLine();

private:
    std::unique_ptr<testsupport::LoopbackGameServer> m_server;
};

void ServerLineTest::init()
{
    m_server = std::make_unique<testsupport::LoopbackGameServer>();
    QVERIFY(m_server->start());
}

void ServerLineTest::showsTheServersAnswer()
{
    testsupport::InfoFacts facts;
    facts.bots = 1;
    m_server->setHandler(
        testsupport::LoopbackGameServer::answeringWithChallenge(facts, testsupport::demoPlayers()));
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), m_server->port());
    auto *line = serverLine(form);
    QVERIFY(line);
    QVERIFY(line->fullText().isEmpty());
    QVERIFY(m_server->requests().isEmpty()); // nothing before the first frame
    form.show();
    // The facts, then the round trip of the last request.
    const QRegularExpression shown(
        QStringLiteral("^En ligne · 3/16 joueurs \\(dont 1 bot\\) · ile_centrale · \\d+ ms$"));
    QTRY_VERIFY(shown.match(line->fullText()).hasMatch());
    const QString expected = line->fullText();
    QCOMPARE(line->text(), expected);
    QCOMPARE(line->accessibleName(), expected);
    QCOMPARE(line->focusPolicy(), Qt::NoFocus);
    // The page's colours: white on the page's grey, which shows through.
    QCOMPARE(line->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(!line->autoFillBackground());
    QVERIFY(line->font().pointSizeF() < label(form, "Label5")->font().pointSizeF());
    // The facts, then again with the server's challenge; no player list
    // is on screen, so none is asked for.
    QCOMPARE(m_server->requests().size(), 2);
    // The same facts for the status view's own page (the players come once
    // it shows them: tst_server_line_polls).
    const QString details =
        form.findChild<platform::DeferredWebView *>(QStringLiteral("WebBrowser1"))
            ->unreachableDetails();
    QVERIFY(details.contains(expected));
    QVERIFY(!details.contains(QStringLiteral("Maëlle")));
}

void ServerLineTest::sitsInTheFreeBandAndMovesNothing()
{
    Form1 plain;
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), m_server->port());
    QCOMPARE(layoutOf(form), layoutOf(plain));

    const QRect line = serverLine(form)->geometry();
    QCOMPARE(serverLine(form)->parentWidget()->objectName(), QStringLiteral("Frame1"));
    const QRect banner = form.findChild<QWidget *>(QStringLiteral("Image1"))->geometry();
    const QRect play = label(form, "Label3")->geometry();
    QVERIFY(line.top() > banner.bottom());
    QVERIFY(line.bottom() < play.top());
    // Centred in the band and in the window.
    QVERIFY(qAbs((line.top() - banner.bottom()) - (play.top() - line.bottom())) <= 2);
    QVERIFY(qAbs(line.center().x() - form.width() / 2) <= 1);
    QVERIFY(serverLine(form)->alignment() & Qt::AlignHCenter);
}

void ServerLineTest::longLineIsElidedAndReadWhole()
{
    testsupport::InfoFacts facts;
    facts.map = QByteArray("carte_").repeated(40);
    m_server->setHandler(testsupport::LoopbackGameServer::answeringWithChallenge(facts, {}));
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), m_server->port());
    form.show();
    auto *line = serverLine(form);
    QTRY_VERIFY(line->fullText().startsWith(QStringLiteral("En ligne")));
    // The cut shows; the round trip may follow it.
    QVERIFY(line->text().contains(QChar(0x2026)));
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width());
    QCOMPARE(line->accessibleName(), line->fullText());
}

void ServerLineTest::silentServerIsUnavailableWithinTwoSeconds()
{
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), m_server->port());
    QElapsedTimer clock;
    clock.start();
    form.show();
    auto *line = serverLine(form);
    QTRY_COMPARE_WITH_TIMEOUT(line->fullText(), QStringLiteral("État du serveur indisponible"),
                              5000);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    // The request and its one copy.
    QCOMPARE(m_server->requests().size(), 2);
}

// Standard error stays quiet for a server that never answers, or for
// nothing listening at all: that is the ordinary "unavailable". What a server
// sent and the query refused is worth one line.
void ServerLineTest::onlyARefusedAnswerIsLogged_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("loops");
    QTest::addColumn<int>("lines");
    QTest::newRow("silent server") << true << false << 0;
    QTest::newRow("nothing listening") << false << false << 0;
    QTest::newRow("a challenge in answer to every request") << true << true << 1;
}

void ServerLineTest::onlyARefusedAnswerIsLogged()
{
    QFETCH(bool, listening);
    QFETCH(bool, loops);
    QFETCH(int, lines);
    quint16 port = m_server->port();
    if (!listening) {
        // A port that was just free, and is again.
        QUdpSocket closed;
        QVERIFY(closed.bind(QHostAddress::LocalHost, 0));
        port = closed.localPort();
    }
    if (loops)
        m_server->setHandler(
            [](const QByteArray &) { return QList<QByteArray>{testsupport::challengeReply(99)}; });

    testsupport::WarningLog log;
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), port);
    form.show();
    auto *line = serverLine(form);
    QTRY_COMPARE_WITH_TIMEOUT(line->fullText(), QStringLiteral("État du serveur indisponible"),
                              5000);
    QCOMPARE(log.lines().size(), lines);
}

// A window shown minimised asks nothing, however long it stays so; restored,
// it asks at once.
void ServerLineTest::noQueryWhileMinimised()
{
    m_server->setHandler(
        testsupport::LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), m_server->port());
    form.showMinimized();
    QVERIFY(form.isMinimized());
    QTest::qWait(1000);
    QCOMPARE(m_server->requests().size(), 0);

    form.showNormal();
    QTRY_VERIFY(serverLine(form)->fullText().startsWith(
        QStringLiteral("En ligne · 3/16 joueurs · ile_centrale · ")));
    QCOMPARE(m_server->requests().size(), 2);
}

// One datagram lost on the way (the first request) is not an outage: its
// copy a second later is answered, within the 2 s.
void ServerLineTest::lostFirstRequestIsStillOnline()
{
    m_server->setHandler(
        testsupport::LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    m_server->setDroppedFirst(1);
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), m_server->port());
    form.show();
    auto *line = serverLine(form);
    QTRY_VERIFY_WITH_TIMEOUT(!line->fullText().isEmpty(), 5000);
    QVERIFY2(line->fullText().startsWith(QStringLiteral("En ligne · 3/16 joueurs · ile_centrale")),
             qPrintable(line->fullText()));
}

// The round trip the player reads is the server's: one that answers 100 ms
// late shows at least that, and less than the 2 s a query may last.
void ServerLineTest::roundTripInTheLine()
{
    m_server->setHandler(
        testsupport::LoopbackGameServer::answeringWithChallenge({}, testsupport::demoPlayers()));
    m_server->setAnswerDelay(std::chrono::milliseconds(100));
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), m_server->port());
    form.show();
    auto *line = serverLine(form);
    QTRY_VERIFY_WITH_TIMEOUT(!line->fullText().isEmpty(), 5000);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^En ligne · 3/16 joueurs · ile_centrale · (\\d+) ms$"))
            .match(line->fullText());
    QVERIFY2(match.hasMatch(), qPrintable(line->fullText()));
    const int milliseconds = match.captured(1).toInt();
    QVERIFY2(milliseconds >= 100 && milliseconds < 2000, qPrintable(line->fullText()));
}

QTEST_MAIN(ServerLineTest)
#include "tst_server_line.moc"
