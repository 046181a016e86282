#include "UnreachablePage.h"

#include "AddressPolicy.h"
#include "PageLoads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace platform
{

UnreachablePage::UnreachablePage(QWebEnginePage &page, std::chrono::milliseconds deadline)
    : QObject(&page), m_page(page)
{
    setObjectName(QStringLiteral("unreachablePage"));
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(deadline);
    connect(&m_deadline, &QTimer::timeout, this, &UnreachablePage::deadlinePassed);
    connect(&page, &QWebEnginePage::loadingChanged, this, &UnreachablePage::loadingChanged);
}

void UnreachablePage::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (m_covering) {
        // The page of our own loading; it fetches nothing.
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
            m_covering = false;
            m_covered = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
        }
        return;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_covered = false;
        m_stoppedAtDeadline = false;
        if (IsWebAddress(info.url())) {
            m_loading = info.url();
            m_historyAtLoadStart = markHistory(m_page);
            m_deadline.start();
        }
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_deadline.stop();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_deadline.stop();
        if (m_stoppedAtDeadline)
            cover(m_loading);
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_deadline.stop();
        if (info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain &&
            info.errorCode() != AbortedLoad && IsWebAddress(info.url()))
            cover(info.url());
        else if (m_stoppedAtDeadline)
            cover(m_loading);
        return;
    }
}

void UnreachablePage::setDetails(const QString &html)
{
    m_details = html;
    if (!m_covered)
        return;
    // In the page as it shows, so that nothing reloads and the focus stays;
    // the HTML goes in as a JSON string.
    const QString quoted = QString::fromUtf8(
        QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact).chopped(1).mid(1));
    m_page.runJavaScript(
        QStringLiteral("{ const e = document.getElementById('details'); if (e) e.innerHTML = %1; }")
            .arg(quoted),
        QWebEngineScript::ApplicationWorld);
}

void UnreachablePage::deadlinePassed()
{
    // Once the site's answer has begun to show (the history moved on since
    // the load started), the page is the site's, however slowly the rest of
    // it comes.
    if (documentArrivedSince(m_page, m_historyAtLoadStart))
        return;
    m_stoppedAtDeadline = true;
    m_page.triggerAction(QWebEnginePage::Stop);
}

void UnreachablePage::cover(const QUrl &address)
{
    m_stoppedAtDeadline = false;
    if (m_html.isEmpty())
        return;
    QString html = m_html;
    html.replace(QLatin1String("{{address}}"),
                 address.toString(QUrl::FullyEncoded).toHtmlEscaped());
    html.replace(QLatin1String("{{details}}"), m_details);
    m_covering = true;
    m_page.setHtml(html, address);
}

} // namespace platform
