// How the news text box lays out its text: the kept text stays exact, and the
// editor is never given a line or a paragraph it cannot lay out at once.

#include <FormTextBox.h>
#include <NewsBound.h>
#include <TextBoxDisplay.h>

#include <QtTest>

using platform::DisplayFormOf;
using platform::MaxLineChars;
using platform::MaxParagraphChars;
using platform::MaxParagraphLines;

namespace
{

constexpr QChar Break = QChar::LineSeparator;
// The most news characters the launcher takes: one a byte.
constexpr qsizetype NewsChars = qsizetype(NewsByteLimit);

// The lines the editor shows, in order, whatever separates them.
QStringList ShownLines(const QString &shown)
{
    QString lines = shown;
    lines.replace(Break, QLatin1Char('\n'));
    return lines.split(QLatin1Char('\n'));
}

QString Repeated(const QString &piece, qsizetype totalChars)
{
    QString text;
    text.reserve(totalChars);
    while (text.size() < totalChars)
        text += piece;
    return text;
}

} // namespace

class TextBoxDisplay : public QObject
{
    Q_OBJECT

private slots:
    // Short lines read as they are, one under the other, whatever ends them.
    void shortLinesReadAsTheyAre_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("one line") << "Bon jeu !" << QStringList{"Bon jeu !"};
        QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("CR, LF") << "a\rb\nc" << QStringList{"a", "b", "c"};
        QTest::newRow("ends with CR LF") << "Loading..\r\n" << QStringList{"Loading..", ""};
        QTest::newRow("blank lines") << "\r\n\r\n" << QStringList{"", "", ""};
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringList{"a", "b"};
    }
    void shortLinesReadAsTheyAre()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(ShownLines(DisplayFormOf(text)), lines);
    }

    // Whatever the text, no line shown is longer than MaxLineChars (but for
    // a surrogate pair kept whole), no paragraph holds more than
    // MaxParagraphLines lines, and a paragraph ends once MaxParagraphChars
    // characters are in it.
    void editorGetsOnlyShortLinesAndParagraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        constexpr qsizetype Bound = NewsChars;
        QTest::newRow("one line of all the news")
            << QString(Bound, QLatin1Char('x')) << int((Bound + MaxLineChars - 1) / MaxLineChars);
        QTest::newRow("nothing but line feeds")
            << QString(Bound, QLatin1Char('\n')) << int(Bound + 1);
        QTest::newRow("nothing but CR LF") << Repeated("\r\n", Bound) << int(Bound / 2 + 1);
        QTest::newRow("short lines") << Repeated("ab\n", 3 * 100000) << 100001;
        QTest::newRow("surrogate pairs across a piece's end")
            << QStringLiteral("x") + Repeated(QStringLiteral("\U0001F600"), 2 * MaxLineChars) << 2;
    }
    void editorGetsOnlyShortLinesAndParagraphs()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        const QString shown = DisplayFormOf(text);
        const QStringList shownLines = ShownLines(shown);
        QCOMPARE(shownLines.size(), lines);
        for (const QString &line : shownLines) {
            QVERIFY(line.size() <= MaxLineChars + 1);
            QVERIFY(line.isEmpty() || !line.back().isHighSurrogate());
        }
        // A paragraph holds at most MaxParagraphLines lines, and ends after
        // the line that takes it past MaxParagraphChars characters.
        for (const QString &paragraph : shown.split(QLatin1Char('\n'))) {
            QVERIFY(paragraph.count(Break) < MaxParagraphLines);
            QVERIFY(paragraph.size() - paragraph.count(Break) <= MaxParagraphChars + MaxLineChars);
        }
        // Only line breaks were added or changed: the characters are all there.
        QString bare = text;
        bare.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        QCOMPARE(shownLines.join(QString()), bare);
    }

    // The text box keeps the exact text, and gives its editor only short
    // lines.
    void textBoxKeepsTheExactText()
    {
        const QString text = QString(NewsChars, QLatin1Char('x')) + "\r\nfin\r\n";
        platform::FormTextBox box;
        box.setText(text);
        QCOMPARE(box.text(), text);
        const QStringList shownLines = box.toPlainText().split(QLatin1Char('\n'));
        for (const QString &line : shownLines)
            QVERIFY(line.size() <= MaxLineChars);
        QCOMPARE(shownLines.join(QString()), QString(NewsChars, QLatin1Char('x')) + "fin");
    }
};

QTEST_MAIN(TextBoxDisplay)
#include "tst_text_box_display.moc"
