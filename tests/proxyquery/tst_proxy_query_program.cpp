// The proxy query program, run as the launcher runs it: it tells the
// system's proxy settings (here the environment's) through its answer line,
// and a proxy script that never returns costs nothing past the deadline: the
// program is killed, the lookup's thread ends, no process is left, and a
// program whose input ends goes at once.

#include <ProxyQuestion.h>

#include <LocalSite.h>
#include <LoopbackProxy.h>
#include <ScopedEnvironment.h>

#include <QProcess>
#include <QtTest>

#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <chrono>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ScopedEnvironment;
using Variable = std::optional<QByteArray>;

namespace
{

const std::string Program = PROXY_QUERY_PROGRAM;

// A proxy script whose one function never returns, served on loopback.
class EndlessProxyScript
{
public:
    EndlessProxyScript()
    {
        site_.server().Get("/proxy.pac", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("function FindProxyForURL(url, host) { for (;;) {} }",
                            "application/x-ns-proxy-autoconfig");
        });
    }
    bool start() { return site_.start(); }
    QByteArray setting() const { return "pac+" + site_.url("/proxy.pac").toUtf8(); }

private:
    testsupport::LocalSite site_;
};

bool hasChildren()
{
    return !(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}

std::chrono::nanoseconds processCpuTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Only the environment's proxy, none of the session's.
struct ProxyEnvironment {
    explicit ProxyEnvironment(const Variable &httpProxy, const Variable &noProxy = {})
        : variables{{"http_proxy", httpProxy},   {"HTTP_PROXY", std::nullopt},
                    {"no_proxy", noProxy},       {"NO_PROXY", std::nullopt},
                    {"all_proxy", std::nullopt}, {"ALL_PROXY", std::nullopt}}
    {
    }
    ScopedEnvironment variables[6];
};

} // namespace

class ProxyQueryProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::takeProxySettingsFromEnvironmentOnly(); }

    void answersAsTheSettingsSay_data()
    {
        QTest::addColumn<Variable>("httpProxy");
        QTest::addColumn<Variable>("noProxy");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");

        QTest::newRow("none set") << Variable() << Variable() << QString() << QString()
                                  << QString();
        QTest::newRow("http proxy") << Variable("http://127.0.0.1:3128") << Variable()
                                    << "http://127.0.0.1:3128" << QString() << QString();
        QTest::newRow("credentials with a space and an at sign")
            << Variable("http://joueur:pa%20s%40s@127.0.0.1:3128") << Variable()
            << "http://127.0.0.1:3128"
            << "joueur"
            << "pa s@s";
        QTest::newRow("host excepted")
            << Variable("http://127.0.0.1:3128") << Variable("probe.example") << QString()
            << QString() << QString();
    }
    void answersAsTheSettingsSay()
    {
        QFETCH(Variable, httpProxy);
        QFETCH(Variable, noProxy);
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        const ProxyEnvironment environment(httpProxy, noProxy);
        const auto answer =
            proxyquery::askProxyQueryProgram(Program, "http://probe.example/", Clock::now() + 30s);
        QVERIFY(answer);
        QCOMPARE(QString::fromStdString(answer->address), address);
        QCOMPARE(QString::fromStdString(answer->user), user);
        QCOMPARE(QString::fromStdString(answer->password), password);
        QVERIFY(!hasChildren());
    }

    void endlessScriptEndsAtTheDeadline()
    {
        EndlessProxyScript script;
        QVERIFY(script.start());
        const ProxyEnvironment environment(script.setting());
        const auto until = Clock::now() + 2s;
        std::optional<platform::ProxyLookup> lookup;
        lookup.emplace("http://probe.example/", [until](const std::string &url) {
            return proxyquery::askProxyQueryProgram(Program, url, until);
        });
        const auto answer = lookup->answerBy(until);
        if (answer)
            QSKIP("libproxy runs no proxy scripts here: the program answered at once");
        // The question ends with its deadline: its thread, and its program.
        QTRY_VERIFY_WITH_TIMEOUT(!lookup->running(), 10000);
        QVERIFY2(!hasChildren(), "the program is killed and reaped");
        // Nothing of this process keeps running the script.
        const auto cpuBefore = processCpuTime();
        QTest::qWait(1000);
        const auto cpu = processCpuTime() - cpuBefore;
        qInfo("CPU time over the second after the deadline: %lld ms",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(cpu).count()));
        QVERIFY2(cpu < 500ms, "the process idles once the question has ended");
    }

    void programEndsWhenItsInputEnds()
    {
        EndlessProxyScript script;
        QVERIFY(script.start());
        const ProxyEnvironment environment(script.setting());
        QProcess program;
        program.start(QString::fromStdString(Program), {QStringLiteral("http://probe.example/")});
        QVERIFY(program.waitForStarted(10000));
        // Still running the script after a while, or libproxy runs none here.
        if (program.waitForFinished(1500))
            QSKIP("libproxy runs no proxy scripts here: the program answered at once");
        program.closeWriteChannel();
        QVERIFY2(program.waitForFinished(10000), "the program ends with its input");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ProxyQueryProgramTest)
#include "tst_proxy_query_program.moc"
