#pragma once

// The publisher's command line, read as a pure function:
//     tolvern-server-status --server HOST:PORT --out FILE [--every SECONDS]
// HOST is a name or an address (an IPv6 address in brackets).

#include <QString>
#include <QStringList>

#include <chrono>
#include <variant>

namespace statuspublisher
{

inline constexpr std::chrono::seconds DefaultEvery{15};
// Rounds farther apart than the heartbeat would leave the document stale.
inline constexpr std::chrono::seconds LongestEvery{60};

struct PublisherOptions {
    QString host;
    quint16 port = 0;
    QString out;
    std::chrono::seconds every = DefaultEvery;
};

struct HelpAsked {
};

// What is wrong with the command line, in one line.
struct ArgumentError {
    QString message;
};

using ParsedArguments = std::variant<PublisherOptions, HelpAsked, ArgumentError>;

// arguments: the whole command line, the program's name first.
ParsedArguments parseArguments(const QStringList &arguments);

// The usage text that --help prints.
QString usageText();

} // namespace statuspublisher
