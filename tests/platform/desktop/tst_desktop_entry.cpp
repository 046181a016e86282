// The programs a desktop entry's text names, read without any file: what
// its Exec line runs once unquoted, its TryExec, and the texts that are no
// application's entry at all.

#include <DesktopEntry.h>

#include <QtTest>

// Each _data slot fills a table whose rows QtTest runs one at a time through the slot of the same
// name without the suffix, fetching the columns by name.
class DesktopEntryTest : public QObject
{
    Q_OBJECT

private slots:
    void programsOfAnEntry_data();
    void programsOfAnEntry();
    void noApplicationEntry_data();
    void noApplicationEntry();
    void wordsOfAnExecLine_data();
    void wordsOfAnExecLine();
};

void DesktopEntryTest::programsOfAnEntry_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("tryExec");

    // The program is Exec's first word alone: the field code %U is not part of it, and with no
    // TryExec key that field comes back as an empty string.
    QTest::newRow("absolute program") << QByteArray("[Desktop Entry]\nType=Application\nName=Game\n"
                                                    "Exec=/usr/games/tolvern %U\n")
                                      << "/usr/games/tolvern"
                                      << "";
    // A bare name comes back as written, not resolved against PATH; the "--" and "%u" after it are
    // arguments, not the program.
    QTest::newRow("name looked up in PATH")
        << QByteArray("[Desktop Entry]\nExec=tolvern -- %u\n") << "tolvern"
        << "";
    // TryExec is read as its own key and never stands in for Exec, so here the program is the env
    // wrapper, not the path given to TryExec.
    QTest::newRow("TryExec beside Exec")
        << QByteArray("[Desktop Entry]\nTryExec=/opt/game/bin/run\nExec=/usr/bin/env run %u\n")
        << "/usr/bin/env"
        << "/opt/game/bin/run";
    // Double quotes hold a path with blanks together as one word, and the quotes themselves are
    // dropped.
    QTest::newRow("quoted program with blanks")
        << QByteArray("[Desktop Entry]\nExec=\"/opt/My Games/run game\" %u\n")
        << "/opt/My Games/run game"
        << "";
    // The string-value escape \s is undone before Exec's quoting is read, so it becomes a blank
    // inside the quoted word.
    QTest::newRow("escaped space of a string value")
        << QByteArray("[Desktop Entry]\nExec=\"/opt/My\\sGames/run\" %u\n") << "/opt/My Games/run"
        << "";
    QTest::newRow("escaped quote and backslash inside quotes")
        << QByteArray("[Desktop Entry]\nExec=\"/opt/a\\\\\\\\b\\\\\"c\" %u\n") << "/opt/a\\b\"c"
        << "";
    // Blanks around the equals sign and the CR of a CRLF line end are trimmed off key and value.
    QTest::newRow("blanks around the equals sign, CRLF lines")
        << QByteArray("[Desktop Entry]\r\nExec = /usr/bin/game %u\r\n") << "/usr/bin/game"
        << "";
    // Comment lines are skipped, Exec[fr] is a different key from Exec, and keys count only inside
    // [Desktop Entry], so the action group's Exec is ignored.
    QTest::newRow("comments, other groups and localised keys")
        << QByteArray("# left behind\n[Desktop Entry]\nExec[fr]=/nowhere\nExec=/usr/bin/game\n"
                      "[Desktop Action Quit]\nExec=/usr/bin/quit\n")
        << "/usr/bin/game"
        << "";
    // A key given twice keeps its first value.
    QTest::newRow("first of a key given twice")
        << QByteArray("[Desktop Entry]\nExec=/usr/bin/first\nExec=/usr/bin/second\n")
        << "/usr/bin/first"
        << "";
}

void DesktopEntryTest::programsOfAnEntry()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, exec);
    QFETCH(QString, tryExec);
    const std::optional<platform::EntryPrograms> programs =
        platform::programsOfDesktopEntry(content);
    // Checked first, since dereferencing an empty optional on the next lines would be undefined.
    QVERIFY(programs);
    QCOMPARE(programs->exec, exec);
    QCOMPARE(programs->tryExec, tryExec);
}

// Every row here is text from which no program may be read at all.
void DesktopEntryTest::noApplicationEntry_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("empty") << QByteArray();
    // The literal is split so the hex escape \x7f cannot swallow the hex digits E and F after it;
    // sizeof minus one keeps the inner NUL bytes and drops only the terminator, which a plain
    // C-string constructor would cut at.
    const char binary[] = "\x7f"
                          "ELF\x02\x01\x01\0\0\0[Desktop Entry]\nExec=/bin/sh\n";
    QTest::newRow("binary") << QByteArray(binary, sizeof binary - 1);
    QTest::newRow("no main group") << QByteArray("[Desktop Action Play]\nExec=/usr/bin/game\n");
    // A key before any group header belongs to no group, so this Exec is never seen.
    QTest::newRow("key before any group")
        << QByteArray("Exec=/usr/bin/game\n[Desktop Entry]\nName=Game\n");
    QTest::newRow("no Exec") << QByteArray("[Desktop Entry]\nType=Application\nName=Game\n");
    QTest::newRow("empty Exec") << QByteArray("[Desktop Entry]\nExec=\n");
    QTest::newRow("Exec of blanks") << QByteArray("[Desktop Entry]\nExec=   \n");
    QTest::newRow("quote left open") << QByteArray("[Desktop Entry]\nExec=\"/usr/bin/game %u\n");
    // An empty quoted program fails the whole entry, although execWords itself accepts an empty
    // quoted word.
    QTest::newRow("empty quoted program") << QByteArray("[Desktop Entry]\nExec=\"\" %u\n");
    // An entry that is no application, or is marked hidden, gives nothing even though it carries
    // an Exec key.
    QTest::newRow("a link, not an application")
        << QByteArray("[Desktop Entry]\nType=Link\nURL=https://tolvern.example\nExec=/bin/sh\n");
    QTest::newRow("marked deleted") << QByteArray("[Desktop Entry]\nHidden=true\nExec=/bin/sh\n");
    QTest::newRow("line without equals sign")
        << QByteArray("[Desktop Entry]\nExec /usr/bin/game\n");
    QTest::newRow("group header left open") << QByteArray("[Desktop Entry\nExec=/usr/bin/game\n");
}

void DesktopEntryTest::noApplicationEntry()
{
    QFETCH(QByteArray, content);
    QVERIFY(!platform::programsOfDesktopEntry(content));
}

// execWords splits an Exec value that is already free of string-value escapes; field codes such as
// %u stay as ordinary words.
void DesktopEntryTest::wordsOfAnExecLine_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("plain") << "game --join %u" << QStringList{"game", "--join", "%u"};
    // Runs of blanks and tabs separate words, and leading or trailing blanks give no empty words.
    QTest::newRow("repeated blanks and tabs") << " game \t %u " << QStringList{"game", "%u"};
    QTest::newRow("quoted word") << "\"/opt/a b/game\" \"x y\""
                                 << QStringList{"/opt/a b/game", "x y"};
    // Quotes in the middle of a word only group its blanks and join into the same word.
    QTest::newRow("quotes inside a word") << "/opt/\"a b\"/game" << QStringList{"/opt/a b/game"};
    // The file text is "\"\`\$\\": inside quotes a backslash escapes exactly ", `, $ and itself.
    QTest::newRow("escapes inside quotes") << "\"\\\"\\`\\$\\\\\"" << QStringList{"\"`$\\"};
    QTest::newRow("other backslash inside quotes stays") << "\"a\\b\"" << QStringList{"a\\b"};
    QTest::newRow("empty quoted word") << "game \"\"" << QStringList{"game", ""};
    // Empty input gives an empty list, not an empty optional.
    QTest::newRow("nothing") << "" << QStringList{};
}

void DesktopEntryTest::wordsOfAnExecLine()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, words);
    const std::optional<QStringList> read = platform::execWords(exec);
    // Checked before *read, since an empty optional cannot be dereferenced.
    QVERIFY(read);
    QCOMPARE(*read, words);
}

QTEST_GUILESS_MAIN(DesktopEntryTest)
#include "tst_desktop_entry.moc"
