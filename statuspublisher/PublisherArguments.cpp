/*
 * Reads the command line into PublisherOptions in one pass: each option comes as --name value or
 * --name=value, may appear once, and is checked as it is read, the first problem ending the parse
 * with an ArgumentError. --help or -h ends the parse at once, whatever follows it; --server and
 * --out must both have been given, and --every keeps its default when absent.
 */
#include "PublisherArguments.h"

#include <QRegularExpression>

namespace statuspublisher
{
namespace
{

ArgumentError error(const QString &message)
{
    return {message + QStringLiteral(" (see --help)")};
}

// HOST:PORT, or [IPV6]:PORT.
bool splitServer(const QString &text, PublisherOptions &options)
{
    // The bracketed form admits only hex digits, colons and dots; the bare form admits no
    // brackets, colons or whitespace, so an IPv6 address without brackets does not match. Built
    // once, on the first call.
    static const QRegularExpression form(
        QStringLiteral(R"(^(?:\[([0-9A-Fa-f:.]+)\]|([^\[\]:\s]+)):([0-9]{1,5})$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    const uint port = match.captured(3).toUInt();
    // The pattern lets up to five digits through, so 0 and 70000 are refused here.
    if (port == 0 || port > 65535)
        return false;
    // Only one host group matches; a bracketed address is stored without its brackets.
    options.host = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    options.port = quint16(port);
    return true;
}

} // namespace

QString usageText()
{
    return QStringLiteral(
        "Usage: tolvern-server-status --server HOST:PORT --out FILE [--every SECONDS]\n"
        "\n"
        "Asks the game server at HOST:PORT for its state (A2S_INFO and A2S_PLAYER)\n"
        "every SECONDS seconds (15 by default, 1 to 60) and publishes it as a JSON\n"
        "document in FILE, replaced atomically and only when its content changed\n"
        "or its \"updated\" time is 60 s old.\n"
        "\n"
        "  --server HOST:PORT  the game server's query address ([IPV6]:PORT too)\n"
        "  --out FILE          the document to write\n"
        "  --every SECONDS     seconds between two rounds of queries\n"
        "  --help              this text\n");
}

ParsedArguments parseArguments(const QStringList &arguments)
{
    PublisherOptions options;
    bool haveServer = false;
    bool haveOut = false;
    bool haveEvery = false;
    // Starts at 1 to skip the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        QString value;
        bool inline_ = false;
        // Only an argument starting with -- and with a name before its = is split, at the first =:
        // "--out=a=b" gives --out and "a=b", while "-h=x" stays whole and is reported as unknown.
        if (const qsizetype equals = name.indexOf(QLatin1Char('='));
            name.startsWith(QLatin1String("--")) && equals > 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
            inline_ = true;
        }
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            if (inline_)
                return error(QStringLiteral("--help takes no value"));
            return HelpAsked{};
        }
        const bool known = name == QLatin1String("--server") || name == QLatin1String("--out") ||
                           name == QLatin1String("--every");
        if (!known)
            return error(QStringLiteral("unknown argument \"%1\"").arg(name));
        // The next argument is taken as the value whatever it looks like: "--out --every" sets the
        // file to "--every".
        if (!inline_) {
            if (i + 1 >= arguments.size())
                return error(QStringLiteral("%1 needs a value").arg(name));
            value = arguments.at(++i);
        }
        if (name == QLatin1String("--server")) {
            if (haveServer)
                return error(QStringLiteral("--server given twice"));
            if (!splitServer(value, options))
                return error(QStringLiteral("--server wants HOST:PORT with a port from 1 to "
                                            "65535, not \"%1\"")
                                 .arg(value));
            haveServer = true;
        } else if (name == QLatin1String("--out")) {
            if (haveOut)
                return error(QStringLiteral("--out given twice"));
            // An empty value or one ending in a slash names no file.
            if (value.isEmpty() || value.endsWith(QLatin1Char('/')))
                return error(QStringLiteral("--out wants a file name, not \"%1\"").arg(value));
            options.out = value;
            haveOut = true;
        } else {
            if (haveEvery)
                return error(QStringLiteral("--every given twice"));
            bool number = false;
            // toInt takes only a whole number, so "15s" or "1.5" is refused.
            const int seconds = value.toInt(&number);
            if (!number || seconds < 1 || seconds > LongestEvery.count())
                return error(QStringLiteral("--every wants whole seconds from 1 to %1, not \"%2\"")
                                 .arg(LongestEvery.count())
                                 .arg(value));
            options.every = std::chrono::seconds(seconds);
            haveEvery = true;
        }
    }
    if (!haveServer)
        return error(QStringLiteral("--server HOST:PORT is missing"));
    if (!haveOut)
        return error(QStringLiteral("--out FILE is missing"));
    return options;
}

} // namespace statuspublisher
