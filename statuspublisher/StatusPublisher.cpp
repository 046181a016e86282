#include "StatusPublisher.h"

#include "FileSystem.h"
#include "ServerQuery.h"
#include "StatusDocument.h"

#include <QDateTime>
#include <QHostInfo>

#include <cstdio>
#include <filesystem>

namespace statuspublisher
{
namespace
{

// A document is a few kilobytes; a file much larger than any document is not
// read, and is replaced.
constexpr qint64 MostDocumentBytes = 1024 * 1024;

void logLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

StatusPublisher::StatusPublisher(PublisherOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    m_rounds.setInterval(m_options.every);
    connect(&m_rounds, &QTimer::timeout, this, &StatusPublisher::round);
}

StatusPublisher::~StatusPublisher() = default;

void StatusPublisher::start()
{
    m_rounds.start();
    round();
}

void StatusPublisher::round()
{
    if (m_query) {
        // A round still under way (its deadline is longer than a short
        // interval) is not doubled.
        m_query->start();
        return;
    }
    if (m_resolving)
        return;
    const QHostAddress literal(m_options.host);
    if (!literal.isNull()) {
        resolved({literal});
        return;
    }
    // A name is looked up until it resolves, then kept with its query's
    // challenge for the program's life.
    m_resolving = true;
    QHostInfo::lookupHost(m_options.host, this, [this](const QHostInfo &info) {
        m_resolving = false;
        resolved(info.addresses());
    });
}

void StatusPublisher::resolved(const QList<QHostAddress> &addresses)
{
    if (addresses.isEmpty()) {
        publish(serverquery::QueryError::Network);
        return;
    }
    m_query = std::make_unique<serverquery::ServerQuery>(addresses.first(), m_options.port);
    connect(m_query.get(), &serverquery::ServerQuery::finished, this, &StatusPublisher::publish);
    m_query->start();
}

std::optional<QByteArray> StatusPublisher::currentContent() const
{
    // Only an ordinary file is read: a link there is replaced whatever it
    // leads to.
    const platform::NativePath path = platform::NativePathOf(m_options.out);
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
        return std::nullopt;
    try {
        return platform::ReadWholeFile(path, MostDocumentBytes);
    } catch (const platform::FileSystemError &) {
        return std::nullopt;
    }
}

void StatusPublisher::publish(const serverquery::QueryOutcome &outcome)
{
    const bool online = std::holds_alternative<serverquery::ServerStatus>(outcome);
    if (m_wasOnline != online) {
        logLine(online ? QStringLiteral("The game server answers.")
                       : QStringLiteral("The game server does not answer (%1).")
                             .arg(QLatin1String(serverquery::errorName(
                                 std::get<serverquery::QueryError>(outcome)))));
        m_wasOnline = online;
    }
    const std::optional<QByteArray> document =
        documentToWrite(currentContent(), outcome, QDateTime::currentDateTimeUtc());
    if (!document)
        return;
    try {
        platform::ReplaceFileAtomically(platform::NativePathOf(m_options.out), *document,
                                        platform::FileReaders::Everyone);
        m_lastFailure.clear();
    } catch (const platform::FileSystemError &failure) {
        // Said once, not every round while it lasts.
        const QString reason = QString::fromStdString(failure.what());
        if (reason != m_lastFailure)
            logLine(reason);
        m_lastFailure = reason;
    }
}

} // namespace statuspublisher
