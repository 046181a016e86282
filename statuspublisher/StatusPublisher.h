#pragma once

// The publisher's loop: a round of queries every so many seconds, and after
// each the document written when StatusDocument says so. Only I/O lives
// here: the name lookup, the queries (ServerQuery), reading the current file
// and replacing it.

#include "PublisherArguments.h"
#include "ServerQueryExchange.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace serverquery
{
class ServerQuery;
}

namespace statuspublisher
{

class StatusPublisher : public QObject
{
    Q_OBJECT

public:
    explicit StatusPublisher(PublisherOptions options, QObject *parent = nullptr);
    ~StatusPublisher() override;

    // The first round now, then one every options.every.
    void start();

private:
    void round();
    void resolved(const QList<QHostAddress> &addresses);
    void publish(const serverquery::QueryOutcome &outcome);
    std::optional<QByteArray> currentContent() const;

    PublisherOptions m_options;
    QTimer m_rounds;
    std::unique_ptr<serverquery::ServerQuery> m_query; // once the host is known
    bool m_resolving = false;
    std::optional<bool> m_wasOnline; // what the last round found, for the log
    QString m_lastFailure;
};

} // namespace statuspublisher
