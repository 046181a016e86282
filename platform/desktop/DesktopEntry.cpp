/*
 * Finds which program a desktop entry's key file starts. mainGroupKeys scans the lines for the
 * [Desktop Entry] group and keeps the first Type, Hidden, Exec and TryExec values, unescaped.
 * programsOfDesktopEntry then rejects entries that are not applications or are hidden, splits Exec
 * with execWords, and takes its first word as the program, with TryExec beside it. Malformed input
 * yields nothing rather than a partial result.
 */
#include "DesktopEntry.h"

#include <QStringList>

namespace platform
{
namespace
{

// Undoes the escapes of a string value: \s, \n, \t, \r and \\. Any other
// backslash stays as written.
QString unescapedValue(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A trailing backslash has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            text += c;
            continue;
        }
        switch (value.at(i + 1).unicode()) {
        case 's':
            text += QLatin1Char(' ');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case '\\':
            text += QLatin1Char('\\');
            break;
        default:
            text += c;
            // continue skips the ++i below: in "a\qb" the backslash is copied and q is then read
            // as a plain character.
            continue;
        }
        ++i;
    }
    return text;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The keys of the [Desktop Entry] group that tell what the entry starts.
struct EntryKeys {
    // Each stays unset until its key is first seen in the main group, which is how a later
    // duplicate is recognised.
    std::optional<QString> type, hidden, exec, tryExec;

    std::optional<QString> *slot(const QString &key)
    {
        if (key == QLatin1String("Type"))
            return &type;
        if (key == QLatin1String("Hidden"))
            return &hidden;
        if (key == QLatin1String("Exec"))
            return &exec;
        if (key == QLatin1String("TryExec"))
            return &tryExec;
        return nullptr;
    }
};

// The keys of the entry's main group, or none when the text is no key file
// with that group. A key given twice keeps its first value.
std::optional<EntryKeys> mainGroupKeys(const QByteArray &content)
{
    // A NUL byte marks the content as not a text file.
    if (content.contains('\0'))
        return std::nullopt;
    EntryKeys keys;
    bool inGroup = false;
    bool sawGroup = false;
    bool sawMainGroup = false;
    // Splitting on LF alone leaves a CR at each line end; trimmed() below removes it.
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // An unclosed group header rejects the whole file.
            if (!line.endsWith(QLatin1Char(']')))
                return std::nullopt;
            // A later group ends the main one, and a repeated [Desktop Entry] resumes it.
            inGroup = line == QLatin1String("[Desktop Entry]");
            sawMainGroup = sawMainGroup || inGroup;
            sawGroup = true;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A key before any group header, a line with no '=', or an empty key name rejects the
        // file.
        if (!sawGroup || equals <= 0)
            return std::nullopt;
        if (!inGroup)
            continue;
        std::optional<QString> *slot = keys.slot(line.left(equals).trimmed());
        // The first value wins: given Exec=a and then Exec=b, b is skipped.
        if (slot && !*slot)
            *slot = unescapedValue(line.mid(equals + 1).trimmed());
    }
    if (!sawMainGroup)
        return std::nullopt;
    return keys;
}

} // namespace

std::optional<QStringList> execWords(const QString &exec)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    // Words split on spaces and tabs; double quotes join blanks into one word, and a bare "" still
    // makes an empty word.
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\')) {
                // A backslash at the very end inside quotes leaves the quote open, so the line is
                // rejected.
                if (++i == exec.size())
                    return std::nullopt;
                const QChar next = exec.at(i);
                // Only these four are escaped; another backslash stays.
                if (!QStringLiteral("\"`$\\").contains(next))
                    word += c;
                word += next;
            } else {
                word += c;
            }
        } else if (isBlank(c)) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

std::optional<EntryPrograms> programsOfDesktopEntry(const QByteArray &content)
{
    const std::optional<EntryKeys> keys = mainGroupKeys(content);
    if (!keys || !keys->exec)
        return std::nullopt;
    if (keys->type && *keys->type != QLatin1String("Application"))
        return std::nullopt;
    if (keys->hidden && *keys->hidden == QLatin1String("true"))
        return std::nullopt;
    const std::optional<QStringList> words = execWords(*keys->exec);
    // An empty Exec, or one whose first word is an empty quoted string, names no program.
    if (!words || words->isEmpty() || words->constFirst().isEmpty())
        return std::nullopt;
    // A missing TryExec becomes an empty string.
    return EntryPrograms{words->constFirst(), keys->tryExec.value_or(QString())};
}

} // namespace platform
