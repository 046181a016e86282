// How the news text box lays out its text: the kept text stays exact, and the
// editor is never given a line or a paragraph it cannot lay out at once.

#include <FormTextBox.h>
#include <TextBoxDisplay.h>

#include <QtTest>

using platform::DisplayFormOf;
using platform::MaxLineChars;
using platform::MaxParagraphChars;
using platform::MaxParagraphLines;

namespace
{

constexpr QChar Break = QChar::LineSeparator;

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
    void shortTextReadsAsItIs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one line") << "Bon jeu !"
                                  << "Bon jeu !";
        QTest::newRow("CR LF") << "a\r\nb" << QStringLiteral("a") + Break + "b";
        QTest::newRow("CR, LF") << "a\rb\nc" << QStringLiteral("a") + Break + "b" + Break + "c";
        QTest::newRow("ends with CR LF") << "Loading..\r\n" << QStringLiteral("Loading..") + Break;
        QTest::newRow("blank lines") << "\r\n\r\n" << QString(2, Break);
        QTest::newRow("paragraph separator")
            << QStringLiteral("a\u2029b") << QStringLiteral("a") + Break + "b";
    }
    void shortTextReadsAsItIs()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(DisplayFormOf(text), shown);
    }

    // Whatever the text, no line shown is longer than MaxLineChars (but for
    // a surrogate pair kept whole), no paragraph holds more than
    // MaxParagraphLines lines, and a paragraph ends once MaxParagraphChars
    // characters are in it.
    void editorGetsOnlyShortLinesAndParagraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        constexpr qsizetype Bound = 8 << 20;
        QTest::newRow("one line of 8 Mi characters")
            << QString(Bound, QLatin1Char('x')) << int(Bound / MaxLineChars);
        QTest::newRow("8 Mi line feeds") << QString(Bound, QLatin1Char('\n')) << int(Bound + 1);
        QTest::newRow("4 Mi CR LF") << Repeated("\r\n", Bound) << int(Bound / 2 + 1);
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
        for (const QString &paragraph : shown.split(QLatin1Char('\n'))) {
            QVERIFY(paragraph.count(Break) < MaxParagraphLines);
            QVERIFY(paragraph.size() < MaxParagraphChars + MaxLineChars + MaxParagraphLines + 1);
        }
        // Only line breaks were added or changed: the characters are all there.
        QString bare = text;
        bare.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        QCOMPARE(shownLines.join(QString()), bare);
    }

    // The text box keeps the exact text, and shows its display form.
    void textBoxKeepsTheExactText()
    {
        const QString text = QString(8 << 20, QLatin1Char('x')) + "\r\nfin\r\n";
        platform::FormTextBox box;
        box.setText(text);
        QCOMPARE(box.text(), text);
        QString shown = DisplayFormOf(text);
        shown.replace(Break, QLatin1Char('\n'));
        QCOMPARE(box.toPlainText(), shown);
    }
};

QTEST_MAIN(TextBoxDisplay)
#include "tst_text_box_display.moc"
