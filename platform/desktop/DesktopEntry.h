#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform
{

// The programs an application's desktop entry needs to start: the one its
// Exec line runs (its first word, unquoted) and the one its TryExec names,
// if it names one. Each is an absolute path or a name to look for in PATH.
struct EntryPrograms {
    QString exec;
    QString tryExec;
};

// Reads the programs from a desktop entry's text. None when the text is not
// an application's entry: no [Desktop Entry] group, a key before any group,
// another Type than Application, Hidden=true (an entry marked deleted), no
// Exec or an empty one, an Exec line whose quoting is broken, or binary
// content.
std::optional<EntryPrograms> programsOfDesktopEntry(const QByteArray &content);

// The words of an Exec line, once the escapes of its string value are
// undone: split at blanks, with double-quoted words taken whole and, inside
// quotes, a backslash taking the next '"', '`', '$' or '\' as it is. None when
// a quote is left open or a backslash ends a quoted word.
std::optional<QStringList> execWords(const QString &exec);

} // namespace platform
