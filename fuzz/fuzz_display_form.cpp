// The news text box: it keeps the exact text, and its editor shows the same
// characters, line for line, in short lines and bounded paragraphs.
//
// Input: the text as UTF-16 (the low byte first), any units at all, lone
// surrogates included.

#include "FuzzRequire.h"

#include <FormTextBox.h>
#include <TextBoxDisplay.h>

#include <QApplication>
#include <QStringList>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

using platform::MaxLineChars;
using platform::MaxParagraphChars;
using platform::MaxParagraphLines;

namespace
{

constexpr QChar LineBreak = QChar::LineSeparator;
constexpr qsizetype EditorCheckChars = 256;

// The lines of the text: CR LF, CR, LF, the Unicode line and paragraph
// separators and the editor's own frame marks U+FDD0 and U+FDD1 each end one.
QStringList linesOf(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1) {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

// Each line of the text is shown as pieces, one under the other, that read
// as the line: as long as they may be (MaxLineChars, one more to keep a
// surrogate pair whole), never splitting a pair; an empty line as one empty
// line.
void requireLinesInPieces(const QStringList &lines, const QStringList &shownLines)
{
    qsizetype shown = 0;
    for (const QString &line : lines) {
        qsizetype taken = 0;
        do {
            FUZZ_REQUIRE(shown < shownLines.size());
            const QString &piece = shownLines[shown++];
            FUZZ_REQUIRE(piece.size() <= MaxLineChars + 1);
            FUZZ_REQUIRE(QStringView(line).mid(taken, piece.size()) == piece);
            taken += piece.size();
            if (taken < line.size()) {
                FUZZ_REQUIRE(piece.size() >= MaxLineChars);
                FUZZ_REQUIRE(!(line[taken - 1].isHighSurrogate() && line[taken].isLowSurrogate()));
            }
            if (piece.size() == MaxLineChars + 1)
                FUZZ_REQUIRE(piece.back().isLowSurrogate());
        } while (taken < line.size());
    }
    FUZZ_REQUIRE(shown == shownLines.size());
}

// One text box for the whole run. It and its application are never
// destroyed: libFuzzer ends the process with exit(), after Qt's own globals
// are gone.
platform::FormTextBox *textBox = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int applicationArgc = *argc;
    new QApplication(applicationArgc, *argv);
    textBox = new platform::FormTextBox;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(data[2 * i] | data[2 * i + 1] << 8));

    const QString shown = platform::DisplayFormOf(text);
    // Lines are broken by LINE SEPARATOR and paragraphs by LF, nothing else.
    for (const QChar c : shown)
        FUZZ_REQUIRE(c != u'\r' && c != QChar::ParagraphSeparator && c != u'\uFDD0' &&
                     c != u'\uFDD1');
    QString shownText = shown;
    shownText.replace(LineBreak, QLatin1Char('\n'));
    requireLinesInPieces(linesOf(text), shownText.split(QLatin1Char('\n')));

    for (const QString &paragraph : shown.split(QLatin1Char('\n'))) {
        FUZZ_REQUIRE(paragraph.count(LineBreak) < MaxParagraphLines);
        FUZZ_REQUIRE(paragraph.size() - paragraph.count(LineBreak) <
                     MaxParagraphChars + MaxLineChars + 1);
    }

    // The text box keeps the exact text, and its editor holds the display
    // form, paragraph for paragraph. The editor lays out what it is given,
    // which long texts make slow; the lines above cover those.
    if (text.size() > EditorCheckChars)
        return 0;
    textBox->setText(text);
    FUZZ_REQUIRE(textBox->text() == text);
    QString paragraphs = shown;
    paragraphs.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    FUZZ_REQUIRE(textBox->document()->toRawText() == paragraphs);
    return 0;
}
