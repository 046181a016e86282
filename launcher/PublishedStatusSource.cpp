#include "PublishedStatusSource.h"

#include "PublishedStatus.h"

#include <QDateTime>
#include <QDebug>

#include <system_error>

PublishedStatusSource::PublishedStatusSource(QString url, QString caFile,
                                             std::chrono::milliseconds deadline, QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_caFile(std::move(caFile)), m_deadline(deadline)
{
    // Often enough that the line does not lag behind the answer, rarely
    // enough to cost nothing while a read waits for the network.
    m_check.setInterval(std::chrono::milliseconds(20));
    connect(&m_check, &QTimer::timeout, this, &PublishedStatusSource::checkFetch);
}

PublishedStatusSource::~PublishedStatusSource()
{
    if (m_fetch.valid())
        m_fetch.wait();
}

void PublishedStatusSource::start()
{
    if (running())
        return;
    web::FetchLimits limits;
    limits.deadline = std::chrono::steady_clock::now() + m_deadline;
    limits.maxBytes = std::size_t(serverquery::MaxPublishedBytes);
    try {
        m_fetch = std::async(std::launch::async,
                             [url = m_url, caFile = m_caFile, limits, validators = m_validators] {
                                 return web::URLSource(url, caFile, limits, validators);
                             });
    } catch (const std::system_error &) {
        // No thread to spare: this poll is left unanswered, the next tries
        // again.
        QTimer::singleShot(0, this, [this] { emit finished(serverquery::QueryError::Network); });
        return;
    }
    m_check.start();
}

void PublishedStatusSource::checkFetch()
{
    if (!m_fetch.valid() || m_fetch.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    m_check.stop();
    fetched(m_fetch.get());
}

void PublishedStatusSource::fetched(const web::FetchResult &result)
{
    if (!result.succeeded && !result.notModified) {
        // A network fault is the ordinary "unavailable", as a silent game
        // server is; anything the site answered and the launcher refused is
        // worth saying.
        if (result.transferFailure == platform::HttpFailure::None)
            refused(result.errorText);
        emit finished(serverquery::QueryError::Network);
        return;
    }
    if (result.succeeded) {
        m_document = result.text.toUtf8();
        m_validators = result.validators;
    }
    // The document's age is measured on the site's clock when it gave it.
    QDateTime now = serverquery::httpDate(result.date);
    if (!now.isValid())
        now = QDateTime::currentDateTimeUtc();
    const serverquery::PublishedReading reading = serverquery::readPublishedStatus(m_document, now);
    if (reading.problem == serverquery::PublishedProblem::Unusable)
        refused(reading.why);
    emit finished(reading.outcome);
}

void PublishedStatusSource::refused(const QString &why)
{
    if (m_refusalSaid)
        return;
    m_refusalSaid = true;
    qWarning().noquote() << "Published server status refused:" << why;
}
