// Whether the desktop has a handler for a scheme, asked of the real xdg-mime
// in a throwaway XDG folder where the test registers a URL recorder, or not.

#include <SchemeHandler.h>

#include <ThrowawayDesktop.h>

#include <QtTest>

class SchemeHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    void handlerRegisteredOrNot_data();
    void handlerRegisteredOrNot();
    void browserNamedByTheEnvironment();
    void schemeOfAnAddress_data();
    void schemeOfAnAddress();
};

void SchemeHandlerTest::handlerRegisteredOrNot_data()
{
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<bool>("entryInstalled");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("expected");

    QTest::newRow("steam, nothing registered") << QStringList() << true << "steam" << false;
    QTest::newRow("steam, only https registered")
        << QStringList{"https"} << true << "steam" << false;
    QTest::newRow("steam registered") << QStringList{"steam"} << true << "steam" << true;
    QTest::newRow("steam named but not installed")
        << QStringList{"steam"} << false << "steam" << false;
    QTest::newRow("https registered") << QStringList{"steam", "https"} << true << "https" << true;
    QTest::newRow("no scheme") << QStringList{"steam"} << true << "" << false;
}

void SchemeHandlerTest::handlerRegisteredOrNot()
{
    QFETCH(QStringList, registered);
    QFETCH(bool, entryInstalled);
    QFETCH(QString, asked);
    QFETCH(bool, expected);

    testsupport::ThrowawayDesktop desktop;
    QVERIFY(desktop.isValid());
    if (!registered.isEmpty())
        QVERIFY(desktop.registerRecorder(registered, entryInstalled));
    QCOMPARE(platform::hasHandlerFor(asked), expected);
}

void SchemeHandlerTest::browserNamedByTheEnvironment()
{
    // xdg-open opens a web address with $BROWSER when no handler is
    // registered for it; it never does so for a game's address.
    testsupport::ThrowawayDesktop desktop;
    QVERIFY(desktop.isValid());
    testsupport::ScopedEnvironment browser("BROWSER", QFile::encodeName(desktop.recorder()));
    QVERIFY(platform::hasHandlerFor(QStringLiteral("https")));
    QVERIFY(!platform::hasHandlerFor(QStringLiteral("steam")));
}

void SchemeHandlerTest::schemeOfAnAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("scheme");
    QTest::newRow("play") << "steam://connect/203.0.113.27:27015"
                          << "steam";
    QTest::newRow("site") << "https://tolvern.example"
                          << "https";
    QTest::newRow("upper case") << "HTTPS://gsp.example"
                                << "https";
    QTest::newRow("no scheme") << "tolvern.example"
                               << "";
}

void SchemeHandlerTest::schemeOfAnAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, scheme);
    QCOMPARE(platform::schemeOf(address), scheme);
}

QTEST_GUILESS_MAIN(SchemeHandlerTest)
#include "tst_scheme_handler.moc"
