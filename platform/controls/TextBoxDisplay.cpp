#include "TextBoxDisplay.h"

#include <algorithm>

namespace platform
{
namespace
{

// Characters that the editor itself takes as the end of a paragraph or of a
// line, besides CR and LF: the Unicode separators, and the two it uses to
// mark frames in its documents.
bool isLineEnd(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
    case 0xFDD0:
    case 0xFDD1:
        return true;
    default:
        return false;
    }
}

} // namespace

QString DisplayFormOf(const QString &text)
{
    QString shown;
    shown.reserve(text.size() + text.size() / MaxLineChars + 1);
    qsizetype paragraphChars = 0;
    int paragraphLines = 0;
    // Between two lines shown: a line break, or a new paragraph once the
    // current one is full.
    const auto breakLine = [&] {
        if (++paragraphLines >= MaxParagraphLines || paragraphChars >= MaxParagraphChars) {
            shown += QLatin1Char('\n');
            paragraphChars = 0;
            paragraphLines = 0;
        } else {
            shown += QChar::LineSeparator;
        }
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size;) {
        qsizetype lineEnd = i;
        while (lineEnd < size && !isLineEnd(text[lineEnd]))
            ++lineEnd;
        // The line, in pieces; a piece never ends inside a surrogate pair.
        for (qsizetype piece = i;;) {
            qsizetype pieceEnd = std::min(lineEnd, piece + MaxLineChars);
            if (pieceEnd < lineEnd && text[pieceEnd].isLowSurrogate())
                ++pieceEnd;
            shown += QStringView(text).mid(piece, pieceEnd - piece);
            paragraphChars += pieceEnd - piece;
            piece = pieceEnd;
            if (piece == lineEnd)
                break;
            breakLine();
        }
        if (lineEnd == size)
            break;
        i = lineEnd + 1;
        if (text[lineEnd] == u'\r' && i < size && text[i] == u'\n')
            ++i;
        breakLine();
    }
    return shown;
}

} // namespace platform
