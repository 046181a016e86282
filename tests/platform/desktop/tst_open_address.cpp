// Addresses handed to the real xdg-open, with a URL recorder registered as
// the handler of https:// and steam:// addresses in a throwaway XDG folder:
// the recorder must receive exactly the text handed over.

#include <OpenAddress.h>

#include <ScopedEnvironment.h>
#include <ThrowawayDesktop.h>

#include <QFile>
#include <QtTest>

using testsupport::ScopedEnvironment;
using testsupport::ThrowawayDesktop;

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
        QTest::newRow("steam address") << QStringLiteral("steam://connect/203.0.113.27:27015");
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
};

QTEST_GUILESS_MAIN(OpenAddressTest)
#include "tst_open_address.moc"
