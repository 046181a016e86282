// The rhythm of the server queries: right after the first frame, then once
// an interval while the window is shown, never more often, never while it
// is hidden; while minimised only when asked to, at the same interval.

#include "WhileShownSchedule.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QtTest>

using namespace std::chrono_literals;

class WhileShownScheduleTest : public QObject
{
    Q_OBJECT

private slots:
    void followsTheWindow();
    void notWhileMinimised();
    void whileMinimisedWhenAsked();
    void intervalRunsFromTheLastCall();
    void changedIntervalRunsFromTheLastCall();
};

void WhileShownScheduleTest::followsTheWindow()
{
    QWidget window;
    window.resize(100, 100);
    int calls = 0;
    WhileShownSchedule schedule(window, 300ms, [&] { ++calls; });

    QTest::qWait(400);
    QCOMPARE(calls, 0); // never before the window is shown

    QElapsedTimer clock;
    clock.start();
    window.show();
    QTRY_COMPARE(calls, 1);
    QTRY_COMPARE(calls, 3);
    // Never more often than the interval: two intervals at least for two more.
    QVERIFY2(clock.elapsed() >= 2 * 300 - 20, qPrintable(QString::number(clock.elapsed())));

    window.hide();
    const int whileShown = calls;
    QTest::qWait(700);
    QCOMPARE(calls, whileShown);

    // Shown again long after the last call: at once.
    window.show();
    QTRY_COMPARE(calls, whileShown + 1);
    // Hidden and shown at once: the interval still holds.
    window.hide();
    window.show();
    QTest::qWait(100);
    QCOMPARE(calls, whileShown + 1);
}

// A minimised window is not shown: no call while it stays so, however many
// intervals pass, and one as soon as it is restored.
void WhileShownScheduleTest::notWhileMinimised()
{
    QWidget window;
    window.resize(100, 100);
    int calls = 0;
    WhileShownSchedule schedule(window, 300ms, [&] { ++calls; });

    window.show();
    QTRY_COMPARE(calls, 1);
    window.showMinimized();
    QVERIFY(window.isMinimized());
    QTest::qWait(4 * 300);
    QCOMPARE(calls, 1);

    window.showNormal();
    QVERIFY(!window.isMinimized());
    QTRY_COMPARE(calls, 2);
    window.setWindowState(Qt::WindowMinimized);
    QTest::qWait(4 * 300);
    QCOMPARE(calls, 2);
}

// Asked to (a player waiting for a place), a minimised window goes on
// being served at the same interval, never more often; told to stop, the
// calls stop at once; hidden (closed), it gets none either way.
void WhileShownScheduleTest::whileMinimisedWhenAsked()
{
    QWidget window;
    window.resize(100, 100);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> calledAt;
    WhileShownSchedule schedule(window, 300ms, [&] { calledAt.append(clock.elapsed()); });

    window.show();
    QTRY_COMPARE(calledAt.size(), 1);
    schedule.setWhileMinimised(true);
    window.showMinimized();
    QVERIFY(window.isMinimized());
    QTRY_COMPARE_WITH_TIMEOUT(calledAt.size(), 4, 4000);
    for (int i = 1; i < calledAt.size(); ++i)
        QVERIFY2(calledAt[i] - calledAt[i - 1] >= 300 - 20,
                 qPrintable(QString::number(calledAt[i] - calledAt[i - 1])));

    schedule.setWhileMinimised(false);
    const qsizetype minimised = calledAt.size();
    QTest::qWait(4 * 300);
    QCOMPARE(calledAt.size(), minimised);

    schedule.setWhileMinimised(true);
    QTRY_COMPARE(calledAt.size(), minimised + 1);
    window.hide();
    const qsizetype hidden = calledAt.size();
    QTest::qWait(4 * 300);
    QCOMPARE(calledAt.size(), hidden);
}

// Hidden and shown again within an interval: the next call comes an interval
// after the last call, not an interval after the window came back.
void WhileShownScheduleTest::intervalRunsFromTheLastCall()
{
    QWidget window;
    window.resize(100, 100);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> calledAt;
    WhileShownSchedule schedule(window, 2000ms, [&] { calledAt.append(clock.elapsed()); });

    window.show();
    QTRY_COMPARE(calledAt.size(), 1);
    QTest::qWait(1000);
    window.hide();
    QTest::qWait(400);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(calledAt.size(), 2, 6000);
    // Due 2000 ms after the last call; counted from the window's return it
    // would be about 3400 ms.
    const qint64 gap = calledAt[1] - calledAt[0];
    QVERIFY2(gap >= 2000 - 20, qPrintable(QString::number(gap)));
    QVERIFY2(gap <= 2700, qPrintable(QString::number(gap)));
}

// An interval changed between calls, shorter or longer, counts from the
// last call; one that has already passed brings the next call at once.
void WhileShownScheduleTest::changedIntervalRunsFromTheLastCall()
{
    QWidget window;
    window.resize(100, 100);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> calledAt;
    // Each call sets the interval to the next, as the server line does once
    // its query has ended.
    const QList<std::chrono::milliseconds> next{400ms, 1200ms, 5000ms};
    WhileShownSchedule *scheduled = nullptr;
    WhileShownSchedule schedule(window, 2000ms, [&] {
        calledAt.append(clock.elapsed());
        if (calledAt.size() <= next.size())
            scheduled->setInterval(next[calledAt.size() - 1]);
    });
    scheduled = &schedule;

    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(calledAt.size(), 3, 8000);
    const qint64 shorter = calledAt[1] - calledAt[0];
    QVERIFY2(shorter >= 400 - 20 && shorter < 2000 - 20, qPrintable(QString::number(shorter)));
    const qint64 longer = calledAt[2] - calledAt[1];
    QVERIFY2(longer >= 1200 - 20 && longer < 5000, qPrintable(QString::number(longer)));

    // 5000 ms to go; 600 have passed when the interval becomes 300 ms.
    QTest::qWait(600);
    schedule.setInterval(300ms);
    QTRY_COMPARE_WITH_TIMEOUT(calledAt.size(), 4, 4000);
    const qint64 passed = calledAt[3] - calledAt[2];
    QVERIFY2(passed >= 600 - 20 && passed < 5000 - 20, qPrintable(QString::number(passed)));
    QCOMPARE(schedule.interval(), 300ms);
}

QTEST_MAIN(WhileShownScheduleTest)
#include "tst_while_shown_schedule.moc"
