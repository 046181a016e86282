// The proxy of the system's settings as it is handed to libcurl. On Linux the
// settings come from the environment here (no desktop settings are set).

#include <SystemProxy.h>

#include <LoopbackProxy.h>
#include <ScopedEnvironment.h>

#include <QtTest>

using testsupport::ScopedEnvironment;
// An environment variable's value; none when it is unset.
using Variable = std::optional<QByteArray>;

class SystemProxyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::takeProxySettingsFromEnvironmentOnly(); }

    void handedOverAsSet_data()
    {
        QTest::addColumn<Variable>("httpProxy");
        QTest::addColumn<Variable>("noProxy");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");

        const Variable unset;
        QTest::newRow("none set") << unset << unset << QString() << QString() << QString();
        QTest::newRow("http proxy") << Variable("http://127.0.0.1:3128") << unset
                                    << "http://127.0.0.1:3128" << QString() << QString();
        QTest::newRow("IPv6 proxy keeps its brackets")
            << Variable("http://[::1]:3128") << unset << "http://[::1]:3128" << QString()
            << QString();
        QTest::newRow("credentials apart, decoded")
            << Variable("http://user:pa%40ss@127.0.0.1:3128") << unset << "http://127.0.0.1:3128"
            << "user"
            << "pa@ss";
        QTest::newRow("SOCKS 5 proxy looks names up")
            << Variable("socks5://127.0.0.1:1080") << unset << "socks5h://127.0.0.1:1080"
            << QString() << QString();
        QTest::newRow("host excepted")
            << Variable("http://127.0.0.1:3128") << Variable("probe.example") << QString()
            << QString() << QString();
    }
    void handedOverAsSet()
    {
        QFETCH(Variable, httpProxy);
        QFETCH(Variable, noProxy);
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        const ScopedEnvironment variables[] = {
            {"http_proxy", httpProxy},  {"HTTP_PROXY", std::nullopt}, {"no_proxy", noProxy},
            {"NO_PROXY", std::nullopt}, {"all_proxy", std::nullopt},  {"ALL_PROXY", std::nullopt},
        };
        const platform::ProxySetting proxy = platform::systemProxyFor("http://probe.example/");
        QCOMPARE(QString::fromStdString(proxy.address), address);
        QCOMPARE(QString::fromStdString(proxy.user), user);
        QCOMPARE(QString::fromStdString(proxy.password), password);
    }
};

QTEST_GUILESS_MAIN(SystemProxyTest)
#include "tst_system_proxy.moc"
