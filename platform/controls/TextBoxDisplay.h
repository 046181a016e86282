#pragma once

// How the form's text box lays its text out on screen.

#include <QString>

namespace platform
{

// The text as the text box's editor is given it. The editor lays out each
// of its paragraphs whole and keeps a few hundred bytes for each, so a line
// of millions of characters would freeze it for minutes and millions of
// short lines would take gigabytes. So line ends (CR LF, CR, LF and
// Unicode's separators) become line breaks within paragraphs of at most
// MaxParagraphLines lines, and a paragraph ends once it holds
// MaxParagraphChars characters; a line longer than MaxLineChars is shown in
// pieces of that length, one under the other. Short lines read as they are.
QString DisplayFormOf(const QString &text);

inline constexpr qsizetype MaxLineChars = 2048;
inline constexpr qsizetype MaxParagraphChars = 2048;
inline constexpr int MaxParagraphLines = 256;

} // namespace platform
