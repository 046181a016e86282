// A program run as a child for its output: what it prints once it is done,
// and nothing from one that runs past its deadline, prints too much or
// cannot start; whatever it does, the run leaves no process, zombie or
// descriptor behind and ends by its deadline.

#include <ChildRun.h>

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Output = std::optional<std::string>;

Q_DECLARE_METATYPE(Output)

namespace
{

// Whether this process has any child left, running or zombie.
bool hasChildren()
{
    return !(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}

int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Whether path comes to exist within 10 s.
bool appears(const std::string &path)
{
    const auto until = Clock::now() + 10s;
    while (!std::filesystem::exists(path)) {
        if (Clock::now() >= until)
            return false;
        ::usleep(10 * 1000);
    }
    return true;
}

Output run(const std::string &script, std::chrono::milliseconds limit, std::size_t maxBytes = 1024)
{
    return platform::runChild("/bin/sh", {"-c", script}, {Clock::now() + limit, maxBytes});
}

} // namespace

class ChildRunTest : public QObject
{
    Q_OBJECT

private slots:
    void outputOnceDoneAndNothingLeft_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<Output>("expected");

        QTest::newRow("prints and exits") << "printf 'DIRECT\\n'" << Output("DIRECT\n");
        QTest::newRow("prints nothing") << "true" << Output("");
        QTest::newRow("exit status does not matter") << "printf x; exit 3" << Output("x");
        QTest::newRow("exactly at the bound")
            << "head -c 1024 /dev/zero" << Output(std::string(1024, '\0'));
        QTest::newRow("one byte over the bound") << "head -c 1025 /dev/zero" << Output();
        QTest::newRow("prints without end") << "yes" << Output();
        QTest::newRow("part of an answer, then never ends") << "printf PROXY; sleep 60" << Output();
        QTest::newRow("never ends, busy") << "while :; do :; done" << Output();
        QTest::newRow("waits for its input to end") << "cat >/dev/null; printf late" << Output();
        QTest::newRow("killed by a signal") << "printf x; kill -9 $$" << Output("x");
    }
    void outputOnceDoneAndNothingLeft()
    {
        QFETCH(QString, script);
        QFETCH(Output, expected);
        QVERIFY(!hasChildren());
        const int descriptors = openDescriptors();
        const auto limit = 500ms;
        const auto started = Clock::now();
        const Output output = run(script.toStdString(), limit);
        const auto took = Clock::now() - started;
        QCOMPARE(output, expected);
        QVERIFY2(took < limit + 5s, "the run ends by its deadline");
        QVERIFY2(!hasChildren(), "the program is killed and reaped");
        QCOMPARE(openDescriptors(), descriptors);
    }

    void programThatCannotStartGivesNothing()
    {
        const auto missing = platform::runChild("/nonexistent/proxy-query", {"http://p.test/"},
                                                {Clock::now() + 5s, 1024});
        QVERIFY(!missing);
        QVERIFY(!hasChildren());
    }

    void programGetsArgumentsAndNoOtherDescriptor()
    {
        // Opened without close-on-exec, as a careless library might.
        const int stray = ::open("/dev/null", O_RDONLY);
        QVERIFY(stray > 2);
        const std::string script = "printf '%s|%s' \"$1\" \"$(test -e /proc/$$/fd/" +
                                   std::to_string(stray) + " && echo leaked || echo alone)\"";
        const Output output =
            platform::runChild("/bin/sh", {"-c", script, "sh", "a b"}, {Clock::now() + 10s, 1024});
        ::close(stray);
        QCOMPARE(output, Output("a b|alone"));
    }

    // A run started now and read later: the program works from the start,
    // before anyone reads it; read once, it gives what the program printed,
    // and a run nobody reads ends with its owner. Nothing stays behind.
    void runStartedAheadReadLaterOrNever()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::string began = folder.filePath(QStringLiteral("began")).toStdString();
        const int descriptors = openDescriptors();
        {
            platform::ChildRun read("/bin/sh", {"-c", "touch \"$1\"; printf DIRECT", "sh", began});
            QVERIFY(appears(began));
            QCOMPARE(read.read({Clock::now() + 10s, 1024}), Output("DIRECT"));
            QVERIFY2(!hasChildren(), "the program is reaped once read");
            QCOMPARE(read.read({Clock::now() + 1s, 1024}), Output());
        }
        QCOMPARE(openDescriptors(), descriptors);

        std::filesystem::remove(began);
        {
            platform::ChildRun unread("/bin/sh",
                                      {"-c", "touch \"$1\"; exec sleep 60", "sh", began});
            QVERIFY(appears(began));
            QVERIFY(hasChildren());
        }
        QVERIFY2(!hasChildren(), "a run never read is killed and reaped with its owner");
        QCOMPARE(openDescriptors(), descriptors);
    }
};

QTEST_APPLESS_MAIN(ChildRunTest)
#include "tst_child_run.moc"
