// libproxy's answer read as Qt Network reads it on Linux: the first direct
// connection or proxy an HTTP request can go through, its credentials apart
// and decoded.

#include <LibproxyAnswer.h>

#include <QtTest>

#include <string>
#include <vector>

using Answers = std::vector<std::string>;
Q_DECLARE_METATYPE(Answers)

class LibproxyAnswerTest : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
};

void LibproxyAnswerTest::read_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    QTest::newRow("no entry: direct") << Answers{} << ""
                                      << ""
                                      << "";
    QTest::newRow("direct") << Answers{"direct://"} << ""
                            << ""
                            << "";
    QTest::newRow("HTTP proxy") << Answers{"http://proxy.example:3128"}
                                << "http://proxy.example:3128"
                                << ""
                                << "";
    QTest::newRow("first entry wins")
        << Answers{"http://first:1", "http://second:2"} << "http://first:1"
        << ""
        << "";
    QTest::newRow("direct before a proxy") << Answers{"direct://", "http://proxy:3128"} << ""
                                           << ""
                                           << "";
    QTest::newRow("SOCKS looks names up itself")
        << Answers{"socks://gate:1080"} << "socks5h://gate:1080"
        << ""
        << "";
    QTest::newRow("SOCKS 5") << Answers{"socks5://gate:1080"} << "socks5h://gate:1080"
                             << ""
                             << "";
    QTest::newRow("kinds HTTP cannot use are passed over")
        << Answers{"ftp://files:21", "socks4://old:1080", "https://tls:443", "http://p:8080"}
        << "http://p:8080"
        << ""
        << "";
    QTest::newRow("only unusable kinds: direct")
        << Answers{"ftp://files:21", "socks4a://old:1080"} << ""
        << ""
        << "";
    QTest::newRow("kind in capitals") << Answers{"HTTP://P:1"} << "http://P:1"
                                      << ""
                                      << "";
    QTest::newRow("credentials apart, decoded")
        << Answers{"http://us%40er:p%3Ass%25w@proxy:3128/"} << "http://proxy:3128"
        << "us@er"
        << "p:ss%w";
    QTest::newRow("user without password")
        << Answers{"socks5://alice@gate:1080"} << "socks5h://gate:1080"
        << "alice"
        << "";
    QTest::newRow("at sign inside the password")
        << Answers{"http://bob:a@b@proxy:8080"} << "http://proxy:8080"
        << "bob"
        << "a@b";
    QTest::newRow("stray percent stands for itself")
        << Answers{"http://50%:x%4@proxy:1"} << "http://proxy:1"
        << "50%"
        << "x%4";
    QTest::newRow("IPv6 host") << Answers{"http://[::1]:3128"} << "http://[::1]:3128"
                               << ""
                               << "";
    QTest::newRow("no port") << Answers{"http://proxy"} << "http://proxy"
                             << ""
                             << "";
    QTest::newRow("empty port") << Answers{"http://proxy:"} << "http://proxy"
                                << ""
                                << "";
    QTest::newRow("path and query dropped")
        << Answers{"http://proxy:3128/x?y#z"} << "http://proxy:3128"
        << ""
        << "";
    QTest::newRow("entry without a kind passed over")
        << Answers{"proxy:3128", "http://p:1"} << "http://p:1"
        << ""
        << "";
    // Never a silent direct connection when a proxy is named: libcurl is
    // given what it cannot read, and the request fails.
    QTest::newRow("unreadable port kept")
        << Answers{"http://proxy:port", "direct://"} << "http://proxy:port"
        << ""
        << "";
}

void LibproxyAnswerTest::read()
{
    QFETCH(Answers, answers);
    QFETCH(QString, address);
    QFETCH(QString, user);
    QFETCH(QString, password);

    const platform::ProxySetting setting = proxyquery::proxySettingFromLibproxy(answers);
    QCOMPARE(QString::fromStdString(setting.address), address);
    QCOMPARE(QString::fromStdString(setting.user), user);
    QCOMPARE(QString::fromStdString(setting.password), password);
}

QTEST_APPLESS_MAIN(LibproxyAnswerTest)
#include "tst_libproxy_answer.moc"
