#pragma once

// Reads the game server's state from the document the community's site
// publishes (serverquery/PublishedStatus.h), in place of asking the game
// server: one HTTPS GET a read, on a thread of its own so that the window
// never waits for the network, within the news download's bounds (its
// connect time-out, a deadline for the whole read, a bound on the body). A
// read names the version already held (If-None-Match, If-Modified-Since),
// and a 304 stands for that version, judged again against the new Date. The
// first document refused (not one of this format, an error status, a body
// past its bound) is worth a line on stderr; the same again in the same run
// is not.

#include "ServerQueryExchange.h"

#include <HttpValidators.h>
#include <UrlSource.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <future>

class PublishedStatusSource : public QObject
{
    Q_OBJECT

public:
    // caFile, when not empty, names the PEM file of the only certificate
    // authorities trusted.
    PublishedStatusSource(QString url, QString caFile,
                          std::chrono::milliseconds deadline = std::chrono::seconds(10),
                          QObject *parent = nullptr);
    // Waits for a read under way, which its deadline bounds.
    ~PublishedStatusSource() override;

    // Starts a read unless one is under way.
    void start();
    bool running() const { return m_fetch.valid(); }

signals:
    void finished(const serverquery::QueryOutcome &outcome);

private:
    void checkFetch();
    void fetched(const web::FetchResult &result);
    void refused(const QString &why);

    QString m_url;
    QString m_caFile;
    std::chrono::milliseconds m_deadline;
    std::future<web::FetchResult> m_fetch; // valid while a read runs
    // While a read runs: looks whether it has ended. The result comes back
    // through the future alone, which the thread sanitizer sees, rather
    // than through Qt's event queue, whose locks it cannot see.
    QTimer m_check;
    // The last document served whole, and what identifies its version.
    QByteArray m_document;
    platform::HttpValidators m_validators;
    bool m_refusalSaid = false;
};
