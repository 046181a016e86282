// The proxy query program's answer line: every setting comes back as it
// went, and anything but one whole line exactly as written is no answer.

#include <ProxyAnswerLine.h>

#include <QtTest>

#include <string>

using platform::ProxySetting;
using proxyquery::formatProxyAnswer;
using proxyquery::parseProxyAnswer;

Q_DECLARE_METATYPE(std::string)

namespace
{

std::string bytes(const char *text, std::size_t size)
{
    return std::string(text, size);
}

} // namespace

class ProxyAnswerLineTest : public QObject
{
    Q_OBJECT

private slots:
    void settingComesBackAsItWent_data()
    {
        QTest::addColumn<std::string>("address");
        QTest::addColumn<std::string>("user");
        QTest::addColumn<std::string>("password");
        QTest::addColumn<std::string>("line");

        QTest::newRow("direct") << std::string() << std::string() << std::string()
                                << std::string("DIRECT\n");
        QTest::newRow("proxy alone")
            << std::string("http://127.0.0.1:3128") << std::string() << std::string()
            << std::string("PROXY http://127.0.0.1:3128  \n");
        QTest::newRow("IPv6 proxy with credentials")
            << std::string("socks5h://[::1]:1080") << std::string("joueur") << std::string("s3cret")
            << std::string("PROXY socks5h://[::1]:1080 joueur s3cret\n");
        QTest::newRow("password alone")
            << std::string("http://p:1") << std::string() << std::string("pw")
            << std::string("PROXY http://p:1  pw\n");
        QTest::newRow("spaces, percent, line ends, NUL, UTF-8")
            << std::string("http://p:1") << std::string("a b%c\nd") << bytes("\0\r\xC3\xA9", 4)
            << std::string("PROXY http://p:1 a%20b%25c%0Ad %00%0D%C3%A9\n");
        QTest::newRow("a field of a kilobyte")
            << std::string("http://p:1")
            << std::string(1024, ' ') << std::string(1024, 'x') << "PROXY http://p:1 " + [] {
                   std::string s;
                   for (int i = 0; i < 1024; ++i)
                       s += "%20";
                   return s;
               }() + " " + std::string(1024, 'x') + "\n";
    }
    void settingComesBackAsItWent()
    {
        QFETCH(std::string, address);
        QFETCH(std::string, user);
        QFETCH(std::string, password);
        QFETCH(std::string, line);
        const std::string written = formatProxyAnswer({address, user, password});
        QCOMPARE(written, line);
        const auto read = parseProxyAnswer(written);
        QVERIFY(read);
        QCOMPARE(read->address, address);
        QCOMPARE(read->user, user);
        QCOMPARE(read->password, password);
    }

    void anythingElseIsNoAnswer_data()
    {
        QTest::addColumn<std::string>("text");

        QTest::newRow("nothing") << std::string();
        QTest::newRow("no line end") << std::string("DIRECT");
        QTest::newRow("Windows line end") << std::string("DIRECT\r\n");
        QTest::newRow("two lines") << std::string("DIRECT\nDIRECT\n");
        QTest::newRow("empty line after") << std::string("DIRECT\n\n");
        QTest::newRow("lower case") << std::string("direct\n");
        QTest::newRow("unknown word") << std::string("NONE\n");
        QTest::newRow("space before") << std::string(" DIRECT\n");
        QTest::newRow("proxy without address") << std::string("PROXY  u p\n");
        QTest::newRow("two fields") << std::string("PROXY http://p:1 u\n");
        QTest::newRow("four fields") << std::string("PROXY http://p:1 u p x\n");
        QTest::newRow("tab for a space") << std::string("PROXY http://p:1\tu p\n");
        QTest::newRow("raw byte") << std::string("PROXY http://p:1 u p\x01\n");
        QTest::newRow("raw non-ASCII") << std::string("PROXY http://p:1 \xC3\xA9 p\n");
        QTest::newRow("percent cut short") << std::string("PROXY http://p:1 u p%4\n");
        QTest::newRow("percent not hex") << std::string("PROXY http://p:1 u%G0 p\n");
        QTest::newRow("lower-case hex") << std::string("PROXY http://p:1 u%c3%a9 p\n");
        QTest::newRow("byte encoded that stands for itself")
            << std::string("PROXY http://p:1 %41 p\n");
        QTest::newRow("NUL inside the line") << bytes("PROXY http://p:1 u\0 p\n", 22);
        QTest::newRow("over the bound")
            << "PROXY http://p:1 " + std::string(proxyquery::MaxAnswerBytes, 'u') + " p\n";
    }
    void anythingElseIsNoAnswer()
    {
        QFETCH(std::string, text);
        QVERIFY(!parseProxyAnswer(text));
    }
};

QTEST_APPLESS_MAIN(ProxyAnswerLineTest)
#include "tst_proxy_answer_line.moc"
