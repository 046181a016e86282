// The waits between the server line's queries: the period and its spread,
// the steps back while the server does not answer, and the way back to the
// period.

#include "PollInterval.h"
#include "ServerQueryExchange.h"

#include <QFile>
#include <QtTest>

using namespace std::chrono_literals;

namespace
{

// The middle of the range, so that every wait is the period itself.
qint64 middle(qint64 lowest, qint64 highest)
{
    return (lowest + highest) / 2;
}

} // namespace

class PollIntervalTest : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void spreadBounds_data();
    void spreadBounds();
    void drawnAnewForEachWait();
    void systemRandomCoversTheSpread();
    void readmeTellsTheAdminsTheTruth();
};

void PollIntervalTest::steps_data()
{
    // What happens to each query in turn (a: answered, u: unanswered, r: the
    // player asks again), and the wait in seconds after each.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QList<int>>("waits");
    QTest::newRow("answered") << "aaa" << QList<int>{30, 30, 30};
    QTest::newRow("silent server") << "uuuuu" << QList<int>{60, 120, 300, 300, 300};
    QTest::newRow("answers again") << "uuua" << QList<int>{60, 120, 300, 30};
    QTest::newRow("steps back from the start again") << "uuaua" << QList<int>{60, 120, 30, 60, 30};
    QTest::newRow("player asks again after a silence") << "uur" << QList<int>{60, 120, 30};
    QTest::newRow("steps back from the start after the player")
        << "uuruu" << QList<int>{60, 120, 30, 60, 120};
    QTest::newRow("player asks again while answered") << "arr" << QList<int>{30, 30, 30};
}

void PollIntervalTest::steps()
{
    QFETCH(QString, events);
    QFETCH(QList<int>, waits);
    PollInterval interval(middle);
    QCOMPARE(interval.current(), 30s);
    QList<int> seen;
    for (const QChar event : events) {
        const std::chrono::milliseconds wait = event == u'a'   ? interval.answered()
                                               : event == u'u' ? interval.unanswered()
                                                               : interval.reset();
        QCOMPARE(interval.current(), wait);
        seen.append(int(std::chrono::duration_cast<std::chrono::seconds>(wait).count()));
    }
    QCOMPARE(seen, waits);
}

// The period's spread is ±20 %, both ends included, and a source that gives
// more or less than it was asked for cannot take a wait past them.
void PollIntervalTest::spreadBounds_data()
{
    QTest::addColumn<qint64>("drawn"); // offset from the lowest end asked for
    QTest::addColumn<qint64>("wait");  // in milliseconds
    QTest::newRow("lowest") << qint64(0) << qint64(24000);
    QTest::newRow("highest") << qint64(12000) << qint64(36000);
    QTest::newRow("below the range") << qint64(-5000) << qint64(24000);
    QTest::newRow("above the range") << qint64(20000) << qint64(36000);
}

void PollIntervalTest::spreadBounds()
{
    QFETCH(qint64, drawn);
    QFETCH(qint64, wait);
    QList<std::pair<qint64, qint64>> asked;
    PollInterval interval([&](qint64 lowest, qint64 highest) {
        asked.append({lowest, highest});
        return lowest + drawn;
    });
    QCOMPARE(interval.current().count(), wait);
    QCOMPARE(interval.unanswered(), 60s);
    QCOMPARE(interval.answered().count(), wait);
    QCOMPARE(asked, (QList<std::pair<qint64, qint64>>{{24000, 36000}, {24000, 36000}}));
}

// A wait of the period is drawn for each interval, not once for all; the
// steps back are not spread.
void PollIntervalTest::drawnAnewForEachWait()
{
    const QList<qint64> offsets{100, 7000, 11999, 3};
    int draws = 0;
    PollInterval interval(
        [&](qint64 lowest, qint64) { return lowest + offsets[draws++ % offsets.size()]; });
    QCOMPARE(interval.current(), 24100ms);
    QCOMPARE(interval.answered(), 31000ms);
    QCOMPARE(interval.reset(), 31000ms); // nothing to come back from: no draw
    QCOMPARE(interval.unanswered(), 60s);
    QCOMPARE(interval.reset(), 35999ms);
    QCOMPARE(interval.answered(), 24003ms);
    QCOMPARE(draws, 4);
}

// The system's source gives waits at both ends of the spread and never past
// them. 2000 draws: the chance that none falls in the lowest or the highest
// twelfth is below 1e-70.
void PollIntervalTest::systemRandomCoversTheSpread()
{
    PollInterval interval;
    std::chrono::milliseconds shortest = interval.current();
    std::chrono::milliseconds longest = interval.current();
    for (int i = 0; i < 2000; ++i) {
        const std::chrono::milliseconds wait = interval.answered();
        shortest = std::min(shortest, wait);
        longest = std::max(longest, wait);
    }
    QVERIFY2(shortest >= 24s && shortest < 25s, qPrintable(QString::number(shortest.count())));
    QVERIFY2(longest > 35s && longest <= 36s, qPrintable(QString::number(longest.count())));
}

// What the README tells the game server's admins is what the launcher does:
// the period, its spread and the steps back as PollRhythm holds them, and
// the most datagrams a poll can send. (How many a poll sends, one or two,
// the server line's tests count on a loopback server.)
void PollIntervalTest::readmeTellsTheAdminsTheTruth()
{
    QFile readme(QStringLiteral(README_PATH));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("What a launcher asks of the game server"));
    QVERIFY(from >= 0);
    // Up to the next item of the list.
    const QString section =
        text.mid(from, text.indexOf(QStringLiteral("\n- "), from) - from).simplified();

    const PollRhythm rhythm;
    const auto seconds = [](std::chrono::milliseconds wait) { return wait.count() / 1000; };
    const qint64 spread = seconds(rhythm.period) * rhythm.spreadPercent / 100;
    const QStringList told{
        QStringLiteral("each wait drawn anew between %1 and %2 s (%3 s ± %4 %)")
            .arg(seconds(rhythm.period) - spread)
            .arg(seconds(rhythm.period) + spread)
            .arg(seconds(rhythm.period))
            .arg(rhythm.spreadPercent),
        QStringLiteral("next wait %1 s, then %2 s, then %3 s at most")
            .arg(seconds(rhythm.backOff[0]))
            .arg(seconds(rhythm.backOff[1]))
            .arg(seconds(rhythm.backOff[2])),
        QStringLiteral("bring it back to %1 s ± %2 %")
            .arg(seconds(rhythm.period))
            .arg(rhythm.spreadPercent),
        QStringLiteral("one datagram every %1 to %2 s")
            .arg(seconds(rhythm.period) - spread)
            .arg(seconds(rhythm.period) + spread),
        QStringLiteral("at most %1 datagrams go out in one poll (%2 requests, each sent a "
                       "second time")
            .arg(2 * serverquery::MaxRequestsPerQuery)
            .arg(serverquery::MaxRequestsPerQuery),
    };
    for (const QString &figures : told)
        QVERIFY2(section.contains(figures), qPrintable(figures));
}

QTEST_GUILESS_MAIN(PollIntervalTest)
#include "tst_poll_interval.moc"
