// When the process started, as the system keeps it: before anything of the
// program ran, and not long before.

#include <ProcessClock.h>

#include <QtTest>

#include <chrono>

namespace
{
// Taken while the program's static objects are made, before main().
const auto BeforeMain = std::chrono::steady_clock::now();
} // namespace

class ProcessClockTest : public QObject
{
    Q_OBJECT

private slots:
    void startComesBeforeTheProgramRanAndNotLongBefore()
    {
        const auto start = platform::ProcessStartTime();
        QVERIFY2(start <= BeforeMain, "the start precedes the program's first steps");
        // Loading the program and its libraries takes milliseconds, seconds
        // on a very busy machine; a start older than this is a wrong clock.
        QVERIFY(BeforeMain - start < std::chrono::seconds(60));
    }

    void startStaysPut()
    {
        const auto first = platform::ProcessStartTime();
        QTest::qWait(50);
        const auto second = platform::ProcessStartTime();
        // Clock ticks of the system's record (10 ms) are the only slack.
        const auto apart = second > first ? second - first : first - second;
        QVERIFY(apart < std::chrono::milliseconds(30));
    }
};

QTEST_GUILESS_MAIN(ProcessClockTest)
#include "tst_process_clock.moc"
