// The rhythm of the server queries: right after the first frame, then once
// an interval while the window is shown, never more often, never while it
// is hidden.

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

QTEST_MAIN(WhileShownScheduleTest)
#include "tst_while_shown_schedule.moc"
