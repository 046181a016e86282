// The real tolvern-server-status against a real game server on 127.0.0.1:
// the document it writes, when it leaves the file alone, how it replaces it,
// and how it ends.

#include "LoopbackGameServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>
#include <QSet>

#include <csignal>
#include <sys/stat.h>

#include <optional>

using testsupport::InfoFacts;
using testsupport::LoopbackGameServer;

namespace
{

// This one bound covers every wait in the file: process start and finish, and each QTRY poll.
constexpr int WaitMs = 15000;

// One round is one A2S_INFO request, whatever else it took.
int rounds(const LoopbackGameServer &server)
{
    // Counts datagrams whose kind byte, the one after the four-byte header, is 'T'. Player
    // requests ('U') and shorter datagrams are not counted.
    int count = 0;
    for (const QByteArray &request : server.requests())
        count += request.size() > 4 && request.at(4) == 'T';
    return count;
}

// Returns nullopt when the file is missing, cannot be opened, does not parse, or is not a JSON
// object. That makes it usable as a "whole document present" test inside polling macros.
std::optional<QJsonObject> documentAt(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A file that cannot be opened yields an empty array, so comparing it with an earlier read fails
// instead of aborting.
QByteArray bytesAt(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's identity and last change, to the nanosecond.
struct Stamp {
    // A file put in place by rename has a new inode, so an equal inode and mtime mean the file was
    // neither rewritten nor replaced.
    ino_t inode = 0;
    timespec changed{};
    bool operator==(const Stamp &other) const
    {
        return inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

// Uses lstat, so a symlink at the path is stamped itself, not its target. On failure it returns
// the default stamp.
Stamp stampOf(const QString &path)
{
    struct stat info {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ino, info.st_mtim};
}

// Hidden and system entries are listed too, so a leftover dot-file or temporary file would show
// up.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The program, ended by SIGTERM when the test is done with it.
class Publisher
{
public:
    // The start is asynchronous; callers must check started() before relying on the process.
    explicit Publisher(const QStringList &arguments)
    {
        m_process.setProgram(QStringLiteral(STATUS_PUBLISHER_PATH));
        m_process.setArguments(arguments);
        m_process.start();
    }
    ~Publisher()
    {
        // Only a process still running is killed. A test that failed before terminate() therefore
        // does not leave the child behind, and the wait reaps it.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
    }
    bool started() { return m_process.waitForStarted(WaitMs); }
    // SIGTERM: a clean end, exit 0.
    bool terminate()
    {
        // QProcess sends SIGTERM here. A death by signal would count as CrashExit, so success
        // needs a normal exit with code 0 within WaitMs.
        m_process.terminate();
        return m_process.waitForFinished(WaitMs) &&
               m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // Exposed so a test can read the pid and send a signal QProcess has no call for.
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

} // namespace

// Each slot builds its own game server, temporary folder and publisher, so no state passes between
// tests.
class StatusPublisherTest : public QObject
{
    Q_OBJECT

private slots:
    // The document holds the server's facts and players, its keys in their
    // order, and the round's time.
    void publishesTheServersFacts()
    {
        LoopbackGameServer server;
        QVERIFY(server.start());
        InfoFacts facts;
        facts.players = 3;
        facts.maxPlayers = 16;
        server.setHandler(server.answeringWithChallenge(facts, testsupport::demoPlayers()));
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("status.json"));

        // "updated" has whole-second precision, so the window is widened by one second on each
        // side to hold the truncated time.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        Publisher publisher(
            {QStringLiteral("--server"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
             QStringLiteral("--out"), out, QStringLiteral("--every"), QStringLiteral("1")});
        QVERIFY(publisher.started());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), WaitMs);
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

        const QByteArray bytes = bytesAt(out);
        // Only keys indented by exactly two spaces match, which lists the top-level keys in file
        // order and leaves out the deeper player entries. QJsonObject would lose that order.
        QRegularExpression key(QStringLiteral("^  \"([a-z_]+)\":"),
                               QRegularExpression::MultilineOption);
        QStringList keys;
        for (auto it = key.globalMatch(QString::fromUtf8(bytes)); it.hasNext();)
            keys << it.next().captured(1);
        QCOMPARE(keys, QStringList({"format", "updated", "online", "name", "map", "players",
                                    "max_players", "player_list"}));

        const std::optional<QJsonObject> document = documentAt(out);
        QVERIFY(document);
        QCOMPARE(document->value("format").toInt(), 1);
        QCOMPARE(document->value("online").toBool(), true);
        QCOMPARE(document->value("name").toString(), QStringLiteral("TOLVERN Sandbox"));
        QCOMPARE(document->value("map").toString(), QStringLiteral("ile_centrale"));
        QCOMPARE(document->value("players").toInt(), 3);
        QCOMPARE(document->value("max_players").toInt(), 16);
        const QJsonArray players = document->value("player_list").toArray();
        QCOMPARE(players.size(), 3);
        QCOMPARE(players.at(0).toObject().value("name").toString(), QStringLiteral("Maëlle"));
        QCOMPARE(players.at(0).toObject().value("score").toInt(), 42);
        // The demo player's 3725.5 seconds is expected as the whole number 3725.
        QCOMPARE(players.at(0).toObject().value("seconds").toInt(), 3725);
        // The markup in the name must come through unchanged, and the negative score must keep its
        // sign.
        QCOMPARE(players.at(2).toObject().value("name").toString(), QStringLiteral("<b>Ravn</b>"));
        QCOMPARE(players.at(2).toObject().value("score").toInt(), -3);
        const QString updatedText = document->value("updated").toString();
        // "YYYY-MM-DDTHH:MM:SSZ" is 20 characters: no fraction and no offset, only 'Z'.
        QVERIFY2(updatedText.endsWith('Z') && updatedText.size() == 20, qPrintable(updatedText));
        const QDateTime updated = QDateTime::fromString(updatedText, Qt::ISODate);
        QVERIFY2(updated >= before && updated <= after, qPrintable(updatedText));
        // A web server's user reads it.
        QVERIFY(QFile::permissions(out) & QFileDevice::ReadOther);

        QVERIFY(publisher.terminate());
        // After a clean end only the document remains, with no temporary file beside it.
        QCOMPARE(entriesOf(folder.path()), QStringList{"status.json"});
    }

    // Rounds that find nothing new leave the file as it was, mtime and all;
    // a change of player count rewrites it, and a server gone silent makes
    // it "online": false with no facts.
    void rewritesOnlyWhatChanged()
    {
        LoopbackGameServer server;
        QVERIFY(server.start());
        InfoFacts facts;
        facts.players = 3;
        server.setHandler(server.answeringWithChallenge(facts, testsupport::demoPlayers()));
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("status.json"));
        Publisher publisher(
            {QStringLiteral("--server"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
             QStringLiteral("--out"), out, QStringLiteral("--every"), QStringLiteral("1")});
        QVERIFY(publisher.started());
        // Polls for a document that parses, not just for the file, so the first read is never of a
        // file still being written.
        QTRY_VERIFY_WITH_TIMEOUT(documentAt(out), WaitMs);
        const QByteArray first = bytesAt(out);
        const Stamp firstStamp = stampOf(out);
        // Two whole rounds after the one that wrote the file, well within
        // the heartbeat's minute.
        const int seen = rounds(server);
        // Each 'T' datagram the server receives adds one, so waiting for three more than at the
        // first read lets the publisher query several times without any change.
        QTRY_VERIFY_WITH_TIMEOUT(rounds(server) >= seen + 3, WaitMs);
        QCOMPARE(bytesAt(out), first);
        // An unchanged stamp shows that the publisher did not touch the file at all, not merely
        // that it wrote the same bytes.
        QVERIFY(stampOf(out) == firstStamp);
        QCOMPARE(entriesOf(folder.path()), QStringList{"status.json"});

        facts.players = 4;
        server.setHandler(server.answeringWithChallenge(facts, testsupport::demoPlayers()));
        // value_or gives 0 players for a failed read, so polling goes on instead of dereferencing
        // an empty optional.
        QTRY_COMPARE_WITH_TIMEOUT(documentAt(out).value_or(QJsonObject()).value("players").toInt(),
                                  4, WaitMs);
        QVERIFY(!(stampOf(out) == firstStamp));
        QCOMPARE(entriesOf(folder.path()), QStringList{"status.json"});

        // A handler that returns no datagrams: requests are still recorded, but never answered.
        server.setHandler([](const QByteArray &) { return QList<QByteArray>(); });
        QTRY_COMPARE_WITH_TIMEOUT(documentAt(out).value_or(QJsonObject()).value("online"),
                                  QJsonValue(false), WaitMs);
        const QJsonObject offline = *documentAt(out);
        // QJsonObject keys come back sorted, so this checks which keys exist, not their order in
        // the file. The offline document has no name, map or player fields.
        QCOMPARE(offline.keys(), QStringList({"format", "online", "updated"}));

        QVERIFY(publisher.terminate());
        QCOMPARE(entriesOf(folder.path()), QStringList{"status.json"});
    }

    // A server that never answers: the first document already says so.
    void silentServer()
    {
        LoopbackGameServer server;
        QVERIFY(server.start());
        server.setHandler([](const QByteArray &) { return QList<QByteArray>(); });
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("status.json"));
        // Without --every, the publisher runs at its default interval.
        Publisher publisher({QStringLiteral("--server"),
                             QStringLiteral("127.0.0.1:%1").arg(server.port()),
                             QStringLiteral("--out"), out});
        QVERIFY(publisher.started());
        QTRY_VERIFY_WITH_TIMEOUT(documentAt(out), WaitMs);
        QCOMPARE(documentAt(out)->value("online"), QJsonValue(false));
        QVERIFY(!documentAt(out)->contains("players"));
        QVERIFY(publisher.terminate());
    }

    // Whatever is read from the file while the content changes every round
    // is a whole document; nothing else is ever left in the folder, and a
    // link in the file's place is replaced, its target left alone.
    void neverPartialNeverThroughALink()
    {
        LoopbackGameServer server;
        QVERIFY(server.start());
        // Each round a player more, so that every round writes.
        int round = 0;
        // Counts every 'T' datagram, the challenge-less one included, and reports that count as
        // the player number. Consecutive info answers therefore differ, and each one forces a
        // write.
        server.setHandler([&round](const QByteArray &request) {
            InfoFacts facts;
            if (request.size() > 4 && request.at(4) == 'T')
                ++round;
            // quint8 wraps past 255, which four rounds never reach.
            facts.players = quint8(round);
            // A fresh challenge handler is built for each request from the current facts and
            // applied to it at once.
            return LoopbackGameServer::answeringWithChallenge(facts,
                                                              testsupport::demoPlayers())(request);
        });
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString out = folder.filePath(QStringLiteral("status.json"));
        const QString target = elsewhere.filePath(QStringLiteral("kept.txt"));
        {
            QFile kept(target);
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write("kept\n");
        }
        // Puts a symlink at the output path, pointing into the other folder.
        QVERIFY(QFile::link(target, out));

        Publisher publisher(
            {QStringLiteral("--server"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
             QStringLiteral("--out"), out, QStringLiteral("--every"), QStringLiteral("1")});
        QVERIFY(publisher.started());
        // Waits until the path is no longer a link and holds a document, meaning the link itself
        // was replaced.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo(out).isSymLink() && documentAt(out), WaitMs);
        QCOMPARE(bytesAt(target), QByteArray("kept\n"));
        // Nothing was written beside the link's target either.
        QCOMPARE(entriesOf(elsewhere.path()), QStringList{"kept.txt"});

        // Read every millisecond or so for four rounds; the new file being
        // written may show beside it under its temporary name, nothing else.
        const QRegularExpression temporary(QStringLiteral("^status\\.json\\.[A-Za-z0-9]{6}$"));
        QSet<int> counts;
        QElapsedTimer clock;
        clock.start();
        // Stops after 20000 reads, after four distinct player counts, or at WaitMs, whichever
        // comes first.
        for (int reads = 0; reads < 20000 && counts.size() < 4 && clock.elapsed() < WaitMs;
             ++reads) {
            // Besides pacing, qWait runs the event loop. The game server lives in this process, so
            // without it the publisher's queries would go unanswered.
            QTest::qWait(1);
            const std::optional<QJsonObject> document = documentAt(out);
            QVERIFY2(document, "a read found no whole document");
            // Each distinct player count is a document from a different round.
            counts.insert(document->value("players").toInt());
            for (const QString &entry : entriesOf(folder.path()))
                QVERIFY2(entry == "status.json" || temporary.match(entry).hasMatch(),
                         qPrintable(entry));
        }
        QVERIFY2(counts.size() >= 4, "fewer than four rounds seen");

        QVERIFY(publisher.terminate());
        QCOMPARE(entriesOf(folder.path()), QStringList{"status.json"});
        QCOMPARE(bytesAt(target), QByteArray("kept\n"));
    }

    // Bad arguments: exit 2, one line on stderr, nothing written.
    void badArguments_data()
    {
        // Every row runs with an empty temporary folder as its working directory, where the
        // relative "status.json" would land if anything were written.
        QTest::addColumn<QStringList>("arguments");
        const QString out = QStringLiteral("status.json");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("no --out") << QStringList{"--server", "127.0.0.1:27015"};
        QTest::newRow("no --server") << QStringList{"--out", out};
        QTest::newRow("no port") << QStringList{"--server", "127.0.0.1", "--out", out};
        QTest::newRow("port 0") << QStringList{"--server", "127.0.0.1:0", "--out", out};
        QTest::newRow("port past 65535")
            << QStringList{"--server", "127.0.0.1:65536", "--out", out};
        QTest::newRow("IPv6 without brackets")
            << QStringList{"--server", "::1:27015", "--out", out};
        QTest::newRow("--every 0")
            << QStringList{"--server", "127.0.0.1:1", "--out", out, "--every", "0"};
        QTest::newRow("--every past the heartbeat")
            << QStringList{"--server", "127.0.0.1:1", "--out", out, "--every", "61"};
        QTest::newRow("--every in words")
            << QStringList{"--server", "127.0.0.1:1", "--out", out, "--every", "often"};
        QTest::newRow("--every without value")
            << QStringList{"--server", "127.0.0.1:1", "--out", out, "--every"};
        QTest::newRow("unknown option")
            << QStringList{"--server", "127.0.0.1:1", "--out", out, "--verbose"};
        QTest::newRow("a word too many")
            << QStringList{"--server", "127.0.0.1:1", "--out", out, "extra"};
        QTest::newRow("--out twice")
            << QStringList{"--server", "127.0.0.1:1", "--out", out, "--out", out};
        // The trailing slash makes the output path a folder.
        QTest::newRow("--out a folder")
            << QStringList{"--server", "127.0.0.1:1", "--out", "public/"};
    }

    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(STATUS_PUBLISHER_PATH), arguments);
        QVERIFY(process.waitForFinished(WaitMs));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        const QByteArray error = process.readAllStandardError();
        // Exactly one newline, at the end, after at least one other character: one line of error
        // text.
        QCOMPARE(error.count('\n'), 1);
        QVERIFY(error.endsWith('\n') && error.size() > 1);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        // Proves nothing was created in the working directory.
        QCOMPARE(entriesOf(folder.path()), QStringList());
    }

    // --help exits 0 with usage on stdout that names each option with its value, and nothing on
    // stderr.
    void help()
    {
        QProcess process;
        process.start(QStringLiteral(STATUS_PUBLISHER_PATH), {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(WaitMs));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray usage = process.readAllStandardOutput();
        for (const char *option : {"--server HOST:PORT", "--out FILE", "--every SECONDS"})
            QVERIFY2(usage.contains(option), option);
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }

    // SIGINT ends it as SIGTERM does: exit 0, the file whole.
    void interrupted()
    {
        LoopbackGameServer server;
        QVERIFY(server.start());
        // The default facts: "TOLVERN Sandbox" on ile_centrale, with 3 of 16 players.
        server.setHandler(server.answeringWithChallenge({}, testsupport::demoPlayers()));
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("status.json"));
        Publisher publisher({QStringLiteral("--server"),
                             QStringLiteral("127.0.0.1:%1").arg(server.port()),
                             QStringLiteral("--out"), out});
        QVERIFY(publisher.started());
        QTRY_VERIFY_WITH_TIMEOUT(documentAt(out), WaitMs);
        // QProcess can send only SIGTERM or SIGKILL, so SIGINT goes through POSIX kill with the
        // child's pid.
        QVERIFY(kill(pid_t(publisher.process().processId()), SIGINT) == 0);
        QVERIFY(publisher.process().waitForFinished(WaitMs));
        QCOMPARE(publisher.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(publisher.process().exitCode(), 0);
        // The file left behind must still parse as a whole document.
        QVERIFY(documentAt(out));
    }
};

// A QCoreApplication without GUI still supplies the event loop that the sockets, timers and
// QProcess need.
QTEST_GUILESS_MAIN(StatusPublisherTest)
#include "tst_status_publisher.moc"
