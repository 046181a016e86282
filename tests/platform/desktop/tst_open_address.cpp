// Addresses handed to the real xdg-open, with a URL recorder registered as
// the handler of https:// and steam:// addresses in a throwaway XDG folder:
// the recorder must receive exactly the text handed over. The watched
// hand-over must tell whether it started, as the handler the desktop runs
// takes the address, fails, or is still at work, and must leave no process
// of its own behind once xdg-open has ended.

#include <OpenAddress.h>

#include <ChildProcesses.h>
#include <ScopedEnvironment.h>
#include <ThrowawayDesktop.h>

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>
#include <optional>

using testsupport::ScopedEnvironment;
using testsupport::ThrowawayDesktop;
using testsupport::unreapedChildren;

namespace
{

const QString PlayAddress = QStringLiteral("steam://connect/203.0.113.27:27015");

// The hand-over's answer, once given, kept past the asking scope.
struct Answer {
    std::optional<bool> started;
    int count = 0;
};

std::shared_ptr<Answer> handOver(const QString &address, QObject *context)
{
    auto answer = std::make_shared<Answer>();
    platform::handOverAddress(address, context, [answer](bool started) {
        answer->started = started;
        ++answer->count;
    });
    return answer;
}

} // namespace

class OpenAddressTest : public QObject
{
    Q_OBJECT

private slots:
    void textArrivesExactly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("upper-case host, escaped space")
            << QStringLiteral("https://Community.EXAMPLE/News%20Letter");
        QTest::newRow("site without a path") << QStringLiteral("https://tolvern.example");
        QTest::newRow("escapes a URL would rewrite")
            << QStringLiteral("https://Example.org:8443/a%2fb?q=%7e#Top");
        QTest::newRow("steam address") << PlayAddress;
    }
    void textArrivesExactly()
    {
        QFETCH(QString, address);
        ThrowawayDesktop desktop;
        QVERIFY(desktop.isValid() &&
                desktop.registerRecorder({QStringLiteral("https"), QStringLiteral("steam")}));
        QVERIFY(platform::openAddress(address));
        // The recorder runs detached; its line is whole once it ends.
        QTRY_COMPARE_WITH_TIMEOUT(desktop.received(), QStringList{address}, 10000);
    }

    void notStartedWithoutXdgOpen()
    {
        const ScopedEnvironment path("PATH", QByteArray("/no-such-folder"));
        QVERIFY(!platform::openAddress(QStringLiteral("https://tolvern.example")));
    }

    // The handler's program, as the desktop entry names it: {recorder} is
    // the recorder, {failing} a program that fails at once.
    void handOverTellsWhetherItStarted_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("handler takes the address")
            << "Exec={recorder} %u" << true << QStringList{PlayAddress};
        QTest::newRow("handler fails at once") << "Exec={failing} %u" << false << QStringList{};
        // The entry looks installed (its TryExec is there), but xdg-open
        // finds no program to run and fails at once.
        QTest::newRow("xdg-open fails at once")
            << "TryExec={failing}\nExec=/no-such-folder/steam %u" << false << QStringList{};
        QTest::newRow("handler's program gone, entry left behind")
            << "Exec=/no-such-folder/steam %U" << false << QStringList{};
    }
    void handOverTellsWhetherItStarted()
    {
        QFETCH(QString, exec);
        QFETCH(bool, started);
        QFETCH(QStringList, received);
        if (QByteArray(QTest::currentDataTag()) == "handler fails at once" &&
            !ThrowawayDesktop::xdgOpenWaitsForHandlers())
            QSKIP("this xdg-open starts the handler in the background: its failure is not seen");

        ThrowawayDesktop desktop;
        QVERIFY(desktop.isValid());
        const QString failing =
            desktop.addProgram(QStringLiteral("fail-at-once"), "#!/bin/sh\nexit 3\n");
        QVERIFY(!failing.isEmpty());
        QVERIFY(
            desktop.registerEntry({QStringLiteral("steam")},
                                  QString(exec)
                                          .replace(QLatin1String("{recorder}"), desktop.recorder())
                                          .replace(QLatin1String("{failing}"), failing)
                                          .toUtf8() +
                                      '\n'));
        QObject context;
        const auto answer = handOver(PlayAddress, &context);
        QTRY_VERIFY_WITH_TIMEOUT(answer->started.has_value(), 10000);
        QCOMPARE(*answer->started, started);
        // A handler that took the address may still be writing it when a
        // busy machine let the bound pass first.
        QTRY_COMPARE_WITH_TIMEOUT(desktop.received(), received, 10000);
        // Reaped once it has ended; answered once only.
        QTRY_COMPARE_WITH_TIMEOUT(unreapedChildren(), QStringList(), 10000);
        QCOMPARE(answer->count, 1);
    }

    void handOverFailsWithoutXdgOpen()
    {
        const ScopedEnvironment path("PATH", QByteArray("/no-such-folder"));
        QObject context;
        const auto answer = handOver(QStringLiteral("https://tolvern.example"), &context);
        QTRY_VERIFY_WITH_TIMEOUT(answer->started.has_value(), 10000);
        QVERIFY(!*answer->started);
    }

    void handlerStillAtWorkHasStarted()
    {
        // A handler that takes the address only once the test lets it: the
        // hand-over has started meanwhile, and xdg-open is left to finish.
        ThrowawayDesktop desktop;
        QVERIFY(desktop.isValid());
        QTemporaryDir gateFolder;
        QVERIFY(gateFolder.isValid());
        const QString gate = gateFolder.filePath(QStringLiteral("gate"));
        const QString waiting = desktop.addProgram(
            QStringLiteral("record-when-let"),
            QStringLiteral("#!/bin/sh\ni=0\nwhile [ ! -e '%1' ] && [ $i -lt 600 ]; do sleep 0.05; "
                           "i=$((i+1)); done\nexec '%2' \"$1\"\n")
                .arg(gate, desktop.recorder())
                .toUtf8());
        QVERIFY(!waiting.isEmpty());
        QVERIFY(desktop.registerEntry({QStringLiteral("steam")},
                                      "Exec=" + QFile::encodeName(waiting) + " %u\n"));
        QObject context;
        const auto answer = handOver(PlayAddress, &context);
        QTRY_VERIFY_WITH_TIMEOUT(answer->started.has_value(), 10000);
        QVERIFY(*answer->started);
        QVERIFY(desktop.received().isEmpty());

        QVERIFY(QFile(gate).open(QIODevice::WriteOnly));
        QTRY_COMPARE_WITH_TIMEOUT(desktop.received(), QStringList{PlayAddress}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(unreapedChildren(), QStringList(), 10000);
        QCOMPARE(answer->count, 1);
    }

    void contextGoneFirst()
    {
        // The window that asked is gone before the answer: nothing is called,
        // and the address still reaches the handler.
        ThrowawayDesktop desktop;
        QVERIFY(desktop.isValid() && desktop.registerRecorder({QStringLiteral("steam")}));
        auto context = std::make_unique<QObject>();
        const auto answer = handOver(PlayAddress, context.get());
        context.reset();
        QTRY_COMPARE_WITH_TIMEOUT(desktop.received(), QStringList{PlayAddress}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(unreapedChildren(), QStringList(), 10000);
        // Past the bound too.
        QTest::qWait(platform::HandOverBoundMilliseconds + 200);
        QCOMPARE(answer->count, 0);
    }
};

QTEST_GUILESS_MAIN(OpenAddressTest)
#include "tst_open_address.moc"
