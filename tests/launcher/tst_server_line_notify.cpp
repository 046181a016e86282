// "Me prévenir" on the server line, against a game server on 127.0.0.1 (or
// the document a site on 127.0.0.1 publishes) and a session bus of the
// test's own with a stand-in notification service, all started by the
// test: when the line offers it and how it sits in its
// band, the keyboard on it, and what reaches the desktop once a place frees
// or the server is back: exactly one notification, in the form the service
// can show, or the window itself when no service takes it; nothing when
// nobody asked, when the player cancelled or closed the window.

#include "AppConfig.h"
#include "ElidedLabel.h"
#include "FormFixture.h"
#include "LocalSite.h"
#include "LoopbackGameServer.h"
#include "PrivateSessionBus.h"
#include "ScopedEnvironment.h"
#include "TemporaryCa.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>
#include <optional>

using namespace std::chrono_literals;

namespace
{

// The game server's rhythm, 30 times faster, each wait the shortest.
const PollRhythm Quick{1000ms, 20, {2000ms, 4000ms, 10000ms}};

PollInterval quick()
{
    return PollInterval([](qint64 lowest, qint64) { return lowest; }, Quick);
}

const QString Unavailable = QStringLiteral("État du serveur indisponible");

testsupport::InfoFacts facts(quint8 players, QByteArray map = "ile_centrale")
{
    testsupport::InfoFacts info;
    info.players = players;
    info.maxPlayers = 32;
    info.map = std::move(map);
    return info;
}

// The game server as the line sees it, asked directly or read from the
// document a community's site publishes (HTTPS on 127.0.0.1, with the
// test's own authority): its players out of 32, or no answer at all.
class GameServer
{
public:
    bool start(bool published)
    {
        m_published = published;
        if (!published)
            return m_direct.start();
        m_site.server().Get("/status.json",
                            [this](const httplib::Request &, httplib::Response &response) {
                                std::lock_guard lock(m_mutex);
                                ++m_reads;
                                response.set_content(m_document.toStdString(), "application/json");
                            });
        return m_ca.isValid() && m_site.start();
    }

    void set(std::optional<int> players)
    {
        if (!m_published) {
            m_direct.setHandler(players ? testsupport::LoopbackGameServer::answeringWithChallenge(
                                              facts(quint8(*players)), {})
                                        : testsupport::LoopbackGameServer::Handler());
            return;
        }
        const QByteArray updated = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
        std::lock_guard lock(m_mutex);
        m_document = R"({"format": 1, "updated": ")" + updated + R"(", "online": )" +
                     (players ? R"(true, "name": "TOLVERN Sandbox", "map": "ile_centrale",)"
                                R"( "max_players": 32, "player_list": [], "players": )" +
                                    QByteArray::number(*players) + "}"
                              : QByteArray("false}"));
    }

    void watch(Form1 &form)
    {
        if (m_published)
            form.watchPublishedStatus(m_site.url(QStringLiteral("/status.json")), m_ca.caFile(),
                                      quick());
        else
            form.watchGameServer(QStringLiteral("127.0.0.1"), m_direct.port(), quick());
    }

    // Requests so far: datagrams at the game server, or reads of the
    // document.
    qsizetype requests()
    {
        std::lock_guard lock(m_mutex);
        return m_published ? m_reads : m_direct.requests().size();
    }

private:
    bool m_published = false;
    testsupport::LoopbackGameServer m_direct;
    testsupport::TemporaryCa m_ca;
    testsupport::LocalSite m_site{&m_ca};
    std::mutex m_mutex; // the site's thread
    QByteArray m_document;
    qsizetype m_reads = 0;
};

platform::ElidedLabel *serverLine(const Form1 &form)
{
    return form.findChild<platform::ElidedLabel *>(QStringLiteral("ServerLine"));
}

platform::FormLabel *offer(const Form1 &form)
{
    return label(form, "ServerLineOffer");
}

platform::FormLabel *waitingText(const Form1 &form)
{
    return label(form, "ServerLineWaiting");
}

// Every other widget's place, by name.
QStringList othersLayout(const Form1 &form)
{
    QStringList layout;
    for (const QWidget *w : form.findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("ServerLine")))
            layout << QStringLiteral("%1 %2,%3 %4x%5")
                          .arg(w->objectName())
                          .arg(w->geometry().x())
                          .arg(w->geometry().y())
                          .arg(w->geometry().width())
                          .arg(w->geometry().height());
    }
    layout.sort();
    return layout;
}

} // namespace

class ServerLineNotifyTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void offeredOnlyWithoutRoom_data();
    void offeredOnlyWithoutRoom();
    void keyboardReachesTheOffer();
    void news_data();
    void news();
    void waitingEnds_data();
    void waitingEnds();

private:
    // Waits until the line shows what starts with text.
    static bool lineShows(const Form1 &form, const QString &text);

    std::unique_ptr<testsupport::LoopbackGameServer> m_server;
};

void ServerLineNotifyTest::init()
{
    m_server = std::make_unique<testsupport::LoopbackGameServer>();
    QVERIFY(m_server->start());
}

bool ServerLineNotifyTest::lineShows(const Form1 &form, const QString &text)
{
    return QTest::qWaitFor([&] { return serverLine(form)->fullText().startsWith(text); }, 10000);
}

// Full or unavailable: the offer at the end of the line, whole, in the
// band, the line's text cut first; the other controls where they were.
// Room: no offer.
void ServerLineNotifyTest::offeredOnlyWithoutRoom_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<int>("players");
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<bool>("offered");
    QTest::newRow("room") << true << 31 << QByteArray("ile_centrale") << false;
    QTest::newRow("full") << true << 32 << QByteArray("ile_centrale") << true;
    QTest::newRow("full, long line") << true << 32 << QByteArray("carte_").repeated(30) << true;
    QTest::newRow("unavailable") << false << 0 << QByteArray() << true;
}

void ServerLineNotifyTest::offeredOnlyWithoutRoom()
{
    QFETCH(bool, answers);
    QFETCH(int, players);
    QFETCH(QByteArray, map);
    QFETCH(bool, offered);
    if (answers)
        m_server->setHandler(testsupport::LoopbackGameServer::answeringWithChallenge(
            facts(quint8(players), map), {}));
    Form1 plain;
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), m_server->port(), quick());
    form.show();
    QVERIFY(lineShows(form, answers ? QStringLiteral("En ligne") : Unavailable));
    QCOMPARE(offer(form)->isVisible(), offered);
    QVERIFY(!waitingText(form)->isVisible());
    QCOMPARE(othersLayout(form), othersLayout(plain));
    if (!offered)
        return;

    platform::FormLabel *link = offer(form);
    QCOMPARE(link->text(), QStringLiteral("Me prévenir"));
    QVERIFY(!link->accessibleName().isEmpty());
    QCOMPARE(link->accessibleRole(), platform::FormLabel::Link);
    QCOMPARE(link->focusPolicy(), Qt::TabFocus);
    // The page's link colour (the provider's link), on the page's own
    // background.
    QCOMPARE(link->foreColor(), label(form, "Label8")->foreColor());
    QVERIFY(!link->autoFillBackground());
    // Whole, at the end of the line, both in the band the line had.
    const platform::ElidedLabel *line = serverLine(form);
    const QRect band(120 / 15, 2310 / 15, 10530 / 15, 300 / 15);
    QVERIFY(band.contains(line->geometry()));
    QVERIFY(band.contains(link->geometry()));
    QVERIFY(link->geometry().left() > line->geometry().right());
    QVERIFY(link->fontMetrics().horizontalAdvance(link->text()) <= link->contentsRect().width());
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width());
    const bool cut = map.size() > 100;
    QCOMPARE(line->text().contains(QChar(0x2026)), cut);
    QCOMPARE(line->accessibleName(), line->fullText());
}

// Tab goes from the tabs to "Jouer" and "Site", as without the offer, then
// to the offer; Enter asks, Space cancels, and the focus stays on the link
// all along.
void ServerLineNotifyTest::keyboardReachesTheOffer()
{
    m_server->setHandler(testsupport::LoopbackGameServer::answeringWithChallenge(facts(32), {}));
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), m_server->port(), quick());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_VERIFY(offer(form)->isVisible());

    QStringList visited;
    label(form, "Label1")->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{QStringLiteral("Label6"), QStringLiteral("Label2"),
                                   QStringLiteral("Label3"), QStringLiteral("Label5"),
                                   QStringLiteral("ServerLineOffer"), QStringLiteral("Label1")}));

    offer(form)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(offer(form), Qt::Key_Return);
    QCOMPARE(offer(form)->text(), QStringLiteral("Annuler"));
    QVERIFY(waitingText(form)->isVisible());
    QCOMPARE(waitingText(form)->text(), QStringLiteral("Je vous préviens…"));
    QVERIFY(offer(form)->hasFocus());
    QVERIFY(offer(form)->geometry().left() > waitingText(form)->geometry().right());
    QTest::keyClick(offer(form), Qt::Key_Space);
    QCOMPARE(offer(form)->text(), QStringLiteral("Me prévenir"));
    QVERIFY(!waitingText(form)->isVisible());
    QVERIFY(offer(form)->hasFocus());
}

// The player asks (or not), minimises the window, and the server frees a
// place or comes back, asked directly or read from the published document.
// The service: "actions" (a desktop that shows buttons), "text" (one that
// does not), "none" (a bus where nobody owns the name), "silent" (a service
// that never answers), "no bus", "silent bus" (a bus that takes the
// connection and never answers).
void ServerLineNotifyTest::news_data()
{
    QTest::addColumn<bool>("published");
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("downFirst"); // unavailable when asked, not full
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("title"); // the notification's; empty: none
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("raised"); // the window brought up instead

    const QString place = QStringLiteral("Une place s'est libérée sur TOLVERN Sandbox (31/32)");
    const QString back = QStringLiteral("TOLVERN Sandbox est de nouveau en ligne");
    const QString openIt =
        QStringLiteral("Ouvrez le launcher et cliquez sur « Jouer » pour rejoindre le serveur.");
    QTest::newRow("a place, with actions")
        << false << "actions" << false << true << place << "" << false;
    QTest::newRow("a place, text only")
        << false << "text" << false << true << place << openIt << false;
    QTest::newRow("back, with actions")
        << false << "actions" << true << true << back << "" << false;
    QTest::newRow("nobody asked") << false << "actions" << false << false << ""
                                  << "" << false;
    QTest::newRow("nobody owns the name") << false << "none" << false << true << ""
                                          << "" << true;
    QTest::newRow("a service that never answers") << false << "silent" << false << true << ""
                                                  << "" << true;
    QTest::newRow("no bus") << false << "no bus" << false << true << ""
                            << "" << true;
    QTest::newRow("a bus that never answers") << false << "silent bus" << false << true << ""
                                              << "" << true;
    QTest::newRow("published, a place")
        << true << "actions" << false << true << place << "" << false;
    QTest::newRow("published, back") << true << "actions" << true << true << back << "" << false;
    QTest::newRow("published, nobody asked") << true << "actions" << false << false << ""
                                             << "" << false;
}

void ServerLineNotifyTest::news()
{
    QFETCH(bool, published);
    QFETCH(QString, service);
    QFETCH(bool, downFirst);
    QFETCH(bool, asked);
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(bool, raised);

    QTemporaryDir runtime; // an XDG_RUNTIME_DIR with no bus in it
    QVERIFY(runtime.isValid());
    const testsupport::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    std::unique_ptr<testsupport::PrivateSessionBus> bus;
    std::unique_ptr<testsupport::ScopedEnvironment> busAddress;
    // Takes connections and never says a word.
    std::unique_ptr<QLocalServer> silentBus;
    if (service == QLatin1String("no bus")) {
        busAddress = std::make_unique<testsupport::ScopedEnvironment>("DBUS_SESSION_BUS_ADDRESS",
                                                                      std::nullopt);
    } else if (service == QLatin1String("silent bus")) {
        silentBus = std::make_unique<QLocalServer>();
        QVERIFY(silentBus->listen(runtime.filePath(QStringLiteral("silent"))));
        busAddress = std::make_unique<testsupport::ScopedEnvironment>(
            "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + silentBus->fullServerName().toUtf8());
    } else {
        bus = std::make_unique<testsupport::PrivateSessionBus>();
        QVERIFY(bus->isValid());
        if (service == QLatin1String("text"))
            QVERIFY(bus->startNotifications({QStringLiteral("--no-actions")}));
        else if (service == QLatin1String("silent"))
            QVERIFY(bus->startNotifications({QStringLiteral("--silent")}));
        else if (service == QLatin1String("actions"))
            QVERIFY(bus->startNotifications({}));
    }

    GameServer server;
    QVERIFY(server.start(published));
    server.set(downFirst ? std::nullopt : std::optional<int>(32));
    Form1 form;
    server.watch(form);
    form.show();
    QVERIFY(lineShows(form, downFirst ? Unavailable : QStringLiteral("En ligne · 32/32")));
    QVERIFY(offer(form)->isVisible());
    if (asked) {
        clickLabel(form, "ServerLineOffer");
        QVERIFY(waitingText(form)->isVisible());
        // Asked, the line goes on while the window is minimised.
        form.showMinimized();
        QVERIFY(form.isMinimized());
    }
    server.set(31);
    QVERIFY(lineShows(form, QStringLiteral("En ligne · 31/32")));
    QElapsedTimer sinceNews;
    sinceNews.start();

    if (!title.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(bus->calls().size(), 1, 5000);
        const QJsonObject notification = bus->calls().constFirst();
        QCOMPARE(notification.value(QStringLiteral("summary")).toString(), title);
        QCOMPARE(notification.value(QStringLiteral("body")).toString(), body);
        QCOMPARE(notification.value(QStringLiteral("icon")).toString(),
                 QString::fromUtf8(app::DesktopFileName));
        QCOMPARE(notification.value(QStringLiteral("application")).toString(),
                 QString::fromUtf8(app::Title));
        const QStringList actions =
            notification.value(QStringLiteral("actions")).toVariant().toStringList();
        if (service == QLatin1String("actions")) {
            QVERIFY(actions.contains(QStringLiteral("default")));
            QCOMPARE(actions.at(actions.indexOf(QStringLiteral("play")) + 1),
                     QStringLiteral("Jouer"));
        } else {
            QVERIFY(actions.isEmpty());
        }
    }
    if (raised) {
        // Within the 2 s bound on each step, with a margin; the window was
        // served all the while (QTRY looks in between).
        QTRY_VERIFY_WITH_TIMEOUT(!form.isMinimized(), 10000);
        QVERIFY2(sinceNews.elapsed() < 5000, qPrintable(QString::number(sinceNews.elapsed())));
    }
    QCOMPARE(form.isMinimized(), asked && !raised);
    if (form.isMinimized()) {
        // The waiting is over, and with it the asking while minimised:
        // nothing for two periods of the quick rhythm and more.
        const qsizetype before = server.requests();
        QTest::qWait(2500);
        QCOMPARE(server.requests(), before);
        form.showNormal();
    }
    // Two polls more with room: still one notification at most.
    const qsizetype seen = server.requests();
    QTRY_VERIFY_WITH_TIMEOUT(server.requests() >= seen + 2, 10000);
    QCOMPARE(bus ? bus->calls().size() : 0, title.isEmpty() ? 0 : 1);
    // Waiting has ended; there is room, so nothing is offered.
    QVERIFY(!offer(form)->isVisible());
    QVERIFY(!waitingText(form)->isVisible());
    // The window closed, the notification shown is taken back: nothing of
    // the waiting outlives the window.
    if (!title.isEmpty()) {
        form.close();
        QTRY_COMPARE_WITH_TIMEOUT(bus->calls(QStringLiteral("CloseNotification")).size(), 1, 5000);
        QCOMPARE(bus->calls(QStringLiteral("CloseNotification"))
                     .constFirst()
                     .value(QStringLiteral("id")),
                 bus->calls().constFirst().value(QStringLiteral("id")));
    }
    // Only a silent bus leaves a connection under way, which the launcher
    // does not wait for when it ends; gone, it lets the connection end.
    QCOMPARE(form.notificationStillConnecting(), bool(silentBus));
    silentBus.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!form.notificationStillConnecting(), 10000);
}

// The player stops waiting: "Annuler", or the window closed. A place frees
// later: nothing reaches the desktop; after the close, nothing is asked.
void ServerLineNotifyTest::waitingEnds_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("Annuler") << false;
    QTest::newRow("window closed") << true;
}

void ServerLineNotifyTest::waitingEnds()
{
    QFETCH(bool, closed);
    testsupport::PrivateSessionBus bus;
    QVERIFY(bus.isValid());
    QVERIFY(bus.startNotifications({}));
    m_server->setHandler(testsupport::LoopbackGameServer::answeringWithChallenge(facts(32), {}));
    Form1 form;
    form.watchGameServer(QStringLiteral("127.0.0.1"), m_server->port(), quick());
    form.show();
    QVERIFY(lineShows(form, QStringLiteral("En ligne · 32/32")));
    clickLabel(form, "ServerLineOffer");
    QVERIFY(waitingText(form)->isVisible());
    if (closed) {
        form.close();
    } else {
        clickLabel(form, "ServerLineOffer");
        QCOMPARE(offer(form)->text(), QStringLiteral("Me prévenir"));
    }
    const qsizetype seen = m_server->requests().size();
    m_server->setHandler(testsupport::LoopbackGameServer::answeringWithChallenge(facts(31), {}));
    if (closed) {
        // Three periods of the quick rhythm.
        QTest::qWait(3000);
        QCOMPARE(m_server->requests().size(), seen);
    } else {
        QVERIFY(lineShows(form, QStringLiteral("En ligne · 31/32")));
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requests().size() >= seen + 2, 10000);
    }
    QCOMPARE(bus.calls().size(), 0);
    QCOMPARE(bus.calls(QStringLiteral("GetCapabilities")).size(), 0);
}

QTEST_MAIN(ServerLineNotifyTest)
#include "tst_server_line_notify.moc"
