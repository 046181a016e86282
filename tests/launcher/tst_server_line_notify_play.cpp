// The notification's actions, against the real xdg-open and xdg-mime in a
// throwaway XDG folder (as tst_play_and_links), a session bus of the
// test's own with the stand-in notification service, and a game server on
// 127.0.0.1 that frees a place: its "Jouer" does what the window's "Jouer"
// does, the hand-over or the French warning when Steam is missing, and a
// click on the notification itself brings the window up.

#include "AppConfig.h"
#include "ElidedLabel.h"
#include "FormFixture.h"
#include "LoopbackGameServer.h"
#include "PrivateSessionBus.h"

#include <ThrowawayDesktop.h>

#include <QMessageBox>
#include <QtTest>

using namespace std::chrono_literals;

namespace
{

const PollRhythm Quick{1000ms, 20, {2000ms, 4000ms, 10000ms}};

testsupport::InfoFacts facts(quint8 players)
{
    testsupport::InfoFacts info;
    info.players = players;
    info.maxPlayers = 32;
    return info;
}

QMessageBox *warning(const Form1 &form)
{
    const auto boxes = form.findChildren<QMessageBox *>();
    return boxes.isEmpty() ? nullptr : boxes.constFirst();
}

} // namespace

class ServerLineNotifyPlayTest : public QObject
{
    Q_OBJECT

private slots:
    void actions_data();
    void actions();
};

void ServerLineNotifyPlayTest::actions_data()
{
    QTest::addColumn<QString>("key"); // the action the player takes
    QTest::addColumn<bool>("steam");  // a handler of steam: addresses
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<bool>("warned");
    QTest::newRow("Jouer, Steam installed") << "play" << true << true << false;
    QTest::newRow("Jouer, no Steam") << "play" << false << false << true;
    QTest::newRow("the notification clicked") << "default" << true << false << false;
}

void ServerLineNotifyPlayTest::actions()
{
    QFETCH(QString, key);
    QFETCH(bool, steam);
    QFETCH(bool, handedOver);
    QFETCH(bool, warned);

    testsupport::ThrowawayDesktop desktop;
    QVERIFY(desktop.isValid());
    QVERIFY(desktop.registerRecorder(steam ? QStringList{QStringLiteral("steam")}
                                           : QStringList{QStringLiteral("https")}));
    testsupport::PrivateSessionBus bus;
    QVERIFY(bus.isValid());
    QVERIFY(bus.startNotifications({}));
    testsupport::LoopbackGameServer server;
    QVERIFY(server.start());
    server.setHandler(testsupport::LoopbackGameServer::answeringWithChallenge(facts(32), {}));

    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), server.port(),
                         PollInterval([](qint64 lowest, qint64) { return lowest; }, Quick));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *offer = label(form, "ServerLineOffer");
    QTRY_VERIFY_WITH_TIMEOUT(offer->isVisible(), 10000);
    clickLabel(form, "ServerLineOffer");
    form.showMinimized();
    QVERIFY(form.isMinimized());
    server.setHandler(testsupport::LoopbackGameServer::answeringWithChallenge(facts(31), {}));
    QTRY_COMPARE_WITH_TIMEOUT(bus.calls().size(), 1, 10000);
    const uint id = uint(bus.calls().constFirst().value(QStringLiteral("id")).toInt());
    QVERIFY(bus.invoke(id, key));

    if (handedOver) {
        // As "Jouer": the address to the desktop, then the window closes.
        QTRY_COMPARE_WITH_TIMEOUT(desktop.received(), QStringList{QString::fromUtf8(app::PlayURL)},
                                  10000);
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
        QVERIFY(!warning(form));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!form.isMinimized(), 5000);
    QVERIFY(form.isVisible());
    if (warned) {
        QTRY_VERIFY_WITH_TIMEOUT(warning(form), 10000);
        QVERIFY(warning(form)->text().contains(QStringLiteral("Steam doit être installé")));
    } else {
        // Longer than a hand-over takes to be seen (1.5 s): none came.
        QTest::qWait(2000);
        QVERIFY(!warning(form));
    }
    QVERIFY(desktop.received().isEmpty());
    QVERIFY(form.isVisible());
}

QTEST_MAIN(ServerLineNotifyPlayTest)
#include "tst_server_line_notify_play.moc"
