// What the player reads of a query's outcome: the home page's line, the
// player list, and the HTML the launcher's own page shows.

#include "ServerStatusText.h"

#include <QtTest>

using namespace serverquery;

// Registers QueryOutcome with Qt's meta-type system so QTest::addColumn and QFETCH can carry it as
// a column of the data tables below.
Q_DECLARE_METATYPE(serverquery::QueryOutcome)

namespace
{

// Builds a ServerStatus with only the fields the status text reads. The counts are narrowed to
// quint8, so a value above 255 would wrap. An empty roundTrip means no round trip was measured,
// and statusLine then leaves that piece out.
ServerStatus status(int players, int maxPlayers, int bots, bool password, const QString &map,
                    std::optional<std::chrono::milliseconds> roundTrip = {})
{
    ServerStatus s;
    s.roundTrip = roundTrip;
    s.info.players = quint8(players);
    s.info.maxPlayers = quint8(maxPlayers);
    s.info.bots = quint8(bots);
    s.info.password = password;
    s.info.map = map;
    return s;
}

} // namespace

// Each *_data slot fills a table, and QtTest runs the slot of the same name without the suffix
// once per row, fetching that row's columns with QFETCH.
class ServerStatusTextTest : public QObject
{
    Q_OBJECT

private slots:
    void line_data();
    void line();
    void displayText_data();
    void displayText();
    void namesAreCutAtTheirWidth_data();
    void namesAreCutAtTheirWidth();
    void duration_data();
    void duration();
    void htmlEscapesWhatTheServerSent();
};

// The rows give the line's rules. "joueur" is singular for 0 or 1 players and plural from 2. Bots
// show only when nonzero. Map, password and round trip follow in that order, each joined by " · ".
// Any error gives one fixed line.
void ServerStatusTextTest::line_data()
{
    QTest::addColumn<QueryOutcome>("outcome");
    QTest::addColumn<QString>("expected");

    QTest::newRow("players") << QueryOutcome(status(12, 32, 0, false, "ile_centrale"))
                             << "En ligne · 12/32 joueurs · ile_centrale";
    QTest::newRow("one player") << QueryOutcome(status(1, 32, 0, false, "ile_centrale"))
                                << "En ligne · 1/32 joueur · ile_centrale";
    QTest::newRow("bots and password")
        << QueryOutcome(status(12, 32, 2, true, "ile_centrale"))
        << "En ligne · 12/32 joueurs (dont 2 bots) · ile_centrale · avec mot de passe";
    // An empty map name drops the map piece together with its separator, so the line never ends in
    // " · ".
    QTest::newRow("no map name") << QueryOutcome(status(0, 8, 0, false, ""))
                                 << "En ligne · 0/8 joueur";
    // The break shows as a space: the line stays one line.
    QTest::newRow("map name with a line break")
        << QueryOutcome(status(2, 8, 0, false, "ile\n_nord\u202E"))
        << "En ligne · 2/8 joueurs · ile _nord";
    // The round trip, when measured, comes last.
    QTest::newRow("round trip") << QueryOutcome(status(12, 32, 0, false, "ile_centrale",
                                                       std::chrono::milliseconds(38)))
                                << "En ligne · 12/32 joueurs · ile_centrale · 38 ms";
    // A measured round trip of zero is still shown: only an empty optional leaves the piece out.
    QTest::newRow("round trip after the password")
        << QueryOutcome(status(12, 32, 2, true, "ile_centrale", std::chrono::milliseconds(0)))
        << "En ligne · 12/32 joueurs (dont 2 bots) · ile_centrale · avec mot de passe · 0 ms";
    QTest::newRow("round trip without a map name")
        << QueryOutcome(status(0, 8, 0, false, "", std::chrono::milliseconds(1999)))
        << "En ligne · 0/8 joueur · 1999 ms";
    // A timeout and a challenge loop give the same text, so the player's line never tells errors
    // apart.
    QTest::newRow("no answer") << QueryOutcome(QueryError::Timeout)
                               << "État du serveur indisponible";
    QTest::newRow("refused answer")
        << QueryOutcome(QueryError::ChallengeLoop) << "État du serveur indisponible";
}

void ServerStatusTextTest::line()
{
    QFETCH(QueryOutcome, outcome);
    QFETCH(QString, expected);
    QCOMPARE(statusLine(outcome), expected);
}

// Inside the text, CR, LF and tab each become one space (CR LF gives two). U+2028, U+2029 and
// U+0085 become spaces too. The direction override and the controls at the ends are gone from the
// result. Width counts characters, and a cut text ends in an ellipsis that counts toward the
// width.
void ServerStatusTextTest::displayText_data()
{
    QTest::addColumn<QString>("fromServer");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Maëlle" << 8 << "Maëlle";
    QTest::newRow("controls and direction override") << "\tTor\u202E\r\n" << 8 << "Tor";
    QTest::newRow("line and paragraph separators")
        << QString::fromUtf8("a\u2028b\u2029c\u0085d") << 8 << "a b c d";
    QTest::newRow("line breaks inside") << "a\r\nb\tc" << 8 << "a  b c";
    // 100 'a' at width 8 keeps 7 'a' and adds U+2026, 8 characters in all.
    QTest::newRow("long") << QString(100, 'a') << 8 << QString(7, 'a') + QChar(0x2026);
    // Each emoji is two UTF-16 units, yet width 8 keeps 7 whole emoji. Width therefore counts code
    // points, and a surrogate pair is never split.
    QTest::newRow("long, of pairs of surrogates")
        << QString::fromUtf8("😀").repeated(20) << 8
        << QString::fromUtf8("😀").repeated(7) + QChar(0x2026);
    // No width shows nothing, whatever the text, rather than reading before
    // its start; a width of one has room for the ellipsis alone.
    QTest::newRow("width 0") << "ile" << 0 << QString();
    QTest::newRow("width 0, of pairs of surrogates")
        << QString::fromUtf8("😀").repeated(3) << 0 << QString();
    // A negative width is handled as zero and gives an empty string.
    QTest::newRow("negative width") << "ile" << -1 << QString();
    QTest::newRow("width 1") << "ile" << 1 << QString(QChar(0x2026));
}

void ServerStatusTextTest::displayText()
{
    QFETCH(QString, fromServer);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(serverquery::displayText(fromServer, width), expected);
}

// A map name is shown up to 64 characters, a player's name up to 32: at the
// width whole, one more and the last one shown is an ellipsis.
void ServerStatusTextTest::namesAreCutAtTheirWidth_data()
{
    QTest::addColumn<bool>("player");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("player name at 32") << true << 32 << QString(32, 'p');
    QTest::newRow("player name of 33") << true << 33 << QString(31, 'p') + ellipsis;
    QTest::newRow("map name at 64") << false << 64 << QString(64, 'm');
    QTest::newRow("map name of 65") << false << 65 << QString(63, 'm') + ellipsis;
}

void ServerStatusTextTest::namesAreCutAtTheirWidth()
{
    QFETCH(bool, player);
    QFETCH(int, length);
    QFETCH(QString, shown);
    if (player) {
        // playerRows turns each Player (name, score, seconds) into a PlayerRow whose name is cut
        // to the player bound of 32.
        const std::vector<PlayerRow> rows = playerRows({Player{QString(length, 'p'), 0, 0}});
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows.front().name, shown);
        // The status page's player list shows the same cut name.
        ServerStatus s = status(1, 8, 0, false, "ile_centrale");
        s.players = std::vector<Player>{Player{QString(length, 'p'), 0, 0}};
        // The cut name must appear as a whole table cell, so statusHtml applies the same
        // 32-character cut as playerRows.
        QVERIFY(statusHtml(QueryOutcome(s)).contains(QStringLiteral("<td>%1</td>").arg(shown)));
    } else {
        // No password, bots or round trip are set, so the map name is the line's last piece and
        // the cut shows at its end.
        const QString line = statusLine(QueryOutcome(status(1, 8, 0, false, QString(length, 'm'))));
        QCOMPARE(line, QStringLiteral("En ligne · 1/8 joueur · ") + shown);
    }
}

// Seconds are truncated, so 45.7 gives "45 s". 612 gives "10 min 12 s". 3725.5 is 62 minutes and 5
// seconds, shown as "1 h 02 min": minutes are zero-padded and seconds are dropped once hours show.
// Negative, NaN and infinite values give a dash.
void ServerStatusTextTest::duration_data()
{
    QTest::addColumn<float>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("seconds") << 45.7f << "45 s";
    QTest::newRow("minutes") << 612.0f << "10 min 12 s";
    QTest::newRow("hours") << 3725.5f << "1 h 02 min";
    QTest::newRow("negative") << -1.0f << "—";
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << "—";
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << "—";
}

void ServerStatusTextTest::duration()
{
    QFETCH(float, seconds);
    QFETCH(QString, expected);
    QCOMPARE(durationText(seconds), expected);
}

// Both the map and the player names come from the server and must reach the page escaped. An empty
// player name shows as "(en connexion)". The table has one heading row plus one row per player.
void ServerStatusTextTest::htmlEscapesWhatTheServerSent()
{
    ServerStatus s = status(2, 8, 0, false, "<i>map</i>");
    s.players = std::vector<Player>{{"<script>x</script>", 3, 10}, {"", 0, 1}};
    const QString html = statusHtml(QueryOutcome(s));
    QVERIFY(!html.contains("<script>"));
    QVERIFY(!html.contains("<i>"));
    QVERIFY(html.contains("&lt;script&gt;x&lt;/script&gt;"));
    QVERIFY(html.contains("&lt;i&gt;map&lt;/i&gt;"));
    QVERIFY(html.contains("(en connexion)"));
    QCOMPARE(html.count("<tr>"), 3); // the heading and two players

    // A known but empty player list gives the "nobody playing" sentence instead of a table.
    s.players = std::vector<Player>{};
    QVERIFY(statusHtml(QueryOutcome(s)).contains("Personne ne joue en ce moment."));
    // With no outcome at all, statusHtml returns an empty string. An error gives only the status
    // line, in a paragraph of class server-line.
    QVERIFY(statusHtml(std::nullopt).isEmpty());
    QCOMPARE(statusHtml(QueryOutcome(QueryError::Timeout)),
             QStringLiteral("<p class=\"server-line\">État du serveur indisponible</p>"));
}

// Runs without a GUI application. The moc include is needed because this .cpp file declares the
// Q_OBJECT class itself.
QTEST_GUILESS_MAIN(ServerStatusTextTest)
#include "tst_server_status_text.moc"
