// Whether the desktop has a handler for a scheme, asked of the real xdg-mime
// in a throwaway XDG folder where the test registers a URL recorder, or not.

#include <SchemeHandler.h>

#include <HandlerAnswer.h>
#include <ThrowawayDesktop.h>

#include <QtTest>

// Each _data slot builds the rows that its namesake slot runs one by one; every row gets a fresh
// throwaway desktop, so no registration carries over.
class SchemeHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    void handlerRegisteredOrNot_data();
    void handlerRegisteredOrNot();
    void entryProgramThereOrNot_data();
    void entryProgramThereOrNot();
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

    // Columns: the schemes registered, whether the handler's entry is installed, the scheme asked
    // about, and the answer expected.
    QTest::newRow("steam, nothing registered") << QStringList() << true << "steam" << false;
    QTest::newRow("steam, only https registered")
        << QStringList{"https"} << true << "steam" << false;
    QTest::newRow("steam registered") << QStringList{"steam"} << true << "steam" << true;
    // The scheme is registered but its entry is not installed, so it counts as having no handler.
    QTest::newRow("steam named but not installed")
        << QStringList{"steam"} << false << "steam" << false;
    QTest::newRow("https registered") << QStringList{"steam", "https"} << true << "https" << true;
    // An empty scheme has no handler even while steam is registered.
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
    // With nothing to register, registerRecorder is never called and the desktop is left without
    // any handler.
    if (!registered.isEmpty())
        QVERIFY(desktop.registerRecorder(registered, entryInstalled));
    // hasHandlerFor asks the real xdg-mime inside the throwaway desktop, so this row's expectation
    // rests on what is registered there.
    QCOMPARE(testsupport::hasHandlerFor(asked), expected);
}

// The steam entry is registered in every row; only its keys decide whether its program counts as
// there.
void SchemeHandlerTest::entryProgramThereOrNot_data()
{
    // The keys of the entry named as the handler: {recorder} is the
    // recorder, {plain} a file that is there but not executable.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("expected");

    QTest::newRow("program gone, entry left behind") << "Exec=/no-such-folder/steam %U" << false;
    QTest::newRow("program not executable") << "Exec={plain} %u" << false;
    // A TryExec that is missing outweighs an Exec whose program is present.
    QTest::newRow("TryExec gone") << "TryExec=/no-such-folder/steam\nExec={recorder} %u" << false;
    QTest::newRow("TryExec there") << "TryExec={recorder}\nExec={recorder} %u" << true;
    // Only the first word is looked for: sh is found in PATH, and the recorder is merely its
    // argument.
    QTest::newRow("name found in PATH") << "Exec=sh {recorder} %u" << true;
    QTest::newRow("name not in PATH") << "Exec=no-such-program-tolvern %u" << false;
    // A relative path is not looked up in PATH, so it counts as absent.
    QTest::newRow("relative path") << "Exec=bin/steam %u" << false;
    QTest::newRow("quoted program") << "Exec=\"{recorder}\" %u" << true;
    // A quote left open makes the Exec line unreadable, so no program is found.
    QTest::newRow("quote left open") << "Exec=\"{recorder} %u" << false;
    QTest::newRow("entry marked deleted") << "Hidden=true\nExec={recorder} %u" << false;
}

void SchemeHandlerTest::entryProgramThereOrNot()
{
    QFETCH(QString, keys);
    QFETCH(bool, expected);

    testsupport::ThrowawayDesktop desktop;
    QVERIFY(desktop.isValid());
    const QString plain = desktop.addProgram(QStringLiteral("plain-file"), "#!/bin/sh\n");
    // Dropping every execute bit keeps the file present but not runnable, which the "program not
    // executable" row needs.
    QVERIFY(QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner));
    // The placeholders are swapped for the real paths, and the trailing newline ends the last key
    // line of the entry.
    QVERIFY(desktop.registerEntry({QStringLiteral("steam")},
                                  QString(keys)
                                          .replace(QLatin1String("{recorder}"), desktop.recorder())
                                          .replace(QLatin1String("{plain}"), plain)
                                          .toUtf8() +
                                      '\n'));
    QCOMPARE(testsupport::hasHandlerFor(QStringLiteral("steam")), expected);
}

void SchemeHandlerTest::browserNamedByTheEnvironment()
{
    // xdg-open opens a web address with $BROWSER when no handler is
    // registered for it; it never does so for a game's address.
    testsupport::ThrowawayDesktop desktop;
    QVERIFY(desktop.isValid());
    // BROWSER names the recorder and is restored when this object goes out of scope.
    testsupport::ScopedEnvironment browser("BROWSER", QFile::encodeName(desktop.recorder()));
    QVERIFY(testsupport::hasHandlerFor(QStringLiteral("https")));
    // BROWSER covers web addresses only, so steam still has no handler.
    QVERIFY(!testsupport::hasHandlerFor(QStringLiteral("steam")));
}

void SchemeHandlerTest::schemeOfAnAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("scheme");
    // schemeOf keeps only the text before "://", folded to lower case.
    QTest::newRow("play") << "steam://connect/203.0.113.27:27015"
                          << "steam";
    QTest::newRow("site") << "https://tolvern.example"
                          << "https";
    QTest::newRow("upper case") << "HTTPS://gsp.example"
                                << "https";
    // With no "://" the scheme is an empty string.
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
