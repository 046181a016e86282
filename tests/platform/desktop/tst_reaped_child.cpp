// A child program watched to its end: its end reported and reaped, whatever
// way it ends; left running, neither waited for nor stopped, when its owner
// goes first; started on its own session with nothing of this process's but
// its output streams.

#include <ReapedChild.h>

#include <ChildProcesses.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>

using platform::ReapedChild;
using testsupport::unreapedChildren;

namespace
{

// Whether the process is there and not a zombie.
bool running(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype nameEnd = fields.lastIndexOf(')');
    return nameEnd > 0 && fields.size() > nameEnd + 2 && fields.at(nameEnd + 2) != 'Z';
}

// The end a started child reported, when it did.
std::optional<bool> endOf(const QString &script)
{
    std::optional<bool> success;
    int ends = 0;
    QObject owner;
    ReapedChild *child =
        ReapedChild::start(QStringLiteral("sh"), {QStringLiteral("-c"), script}, &owner);
    if (!child)
        return std::nullopt;
    QObject::connect(child, &ReapedChild::ended, &owner, [&](bool succeeded) {
        success = succeeded;
        ++ends;
    });
    if (!QTest::qWaitFor([&] { return success.has_value(); }, 10000))
        return std::nullopt;
    QTest::qWait(100);
    return ends == 1 ? success : std::nullopt;
}

} // namespace

class ReapedChildTest : public QObject
{
    Q_OBJECT

private slots:
    void endReportedAndReaped_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("success");
        QTest::newRow("exits with 0") << "exit 0" << true;
        QTest::newRow("exits with 4") << "exit 4" << false;
        QTest::newRow("killed") << "kill -KILL $$" << false;
        QTest::newRow("ends after a while") << "sleep 0.3" << true;
    }
    void endReportedAndReaped()
    {
        QFETCH(QString, script);
        QFETCH(bool, success);
        QCOMPARE(endOf(script), std::optional<bool>(success));
        QTRY_COMPARE_WITH_TIMEOUT(unreapedChildren(), QStringList(), 10000);
    }

    void notStartedWhenMissing()
    {
        QObject owner;
        QVERIFY(!ReapedChild::start(QStringLiteral("no-such-program-tolvern"), {}, &owner));
        QVERIFY(!ReapedChild::start(QStringLiteral("/no-such-folder/program"), {}, &owner));
    }

    void ownSessionAndNothingOfOurs()
    {
        // A descriptor of this process's that any child would inherit.
        int pipeEnds[2];
        QCOMPARE(::pipe(pipeEnds), 0);
        const QString script =
            QStringLiteral("[ ! -e /proc/$$/fd/%1 ] && [ ! -e /proc/$$/fd/%2 ] && "
                           "[ \"$(readlink /proc/$$/fd/0)\" = /dev/null ] && "
                           "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ]")
                .arg(pipeEnds[0])
                .arg(pipeEnds[1]);
        const std::optional<bool> success = endOf(script);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        QCOMPARE(success, std::optional<bool>(true));
    }

    void ownerGoneLeavesTheChildRunning()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString gate = folder.filePath(QStringLiteral("gate"));
        auto owner = std::make_unique<QObject>();
        QPointer<ReapedChild> child = ReapedChild::start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("i=0; while [ ! -e '%1' ] && [ $i -lt 400 ]; do sleep 0.05; "
                            "i=$((i+1)); done; [ -e '%1' ]")
                 .arg(gate)},
            owner.get());
        QVERIFY(child);
        const pid_t pid = child->pid();
        owner.reset();
        QVERIFY(!child);
        QTest::qWait(200);
        QVERIFY(running(pid));

        // Let go, it ends in success; no one else reaps it here.
        QVERIFY(QFile(gate).open(QIODevice::WriteOnly));
        int status = 0;
        pid_t reaped = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                reaped = ::waitpid(pid, &status, WNOHANG);
                return reaped != 0;
            },
            10000));
        QCOMPARE(reaped, pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_GUILESS_MAIN(ReapedChildTest)
#include "tst_reaped_child.moc"
