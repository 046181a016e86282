#pragma once

#include "PageLoads.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QWebEngineLoadingInfo;
class QWebEnginePage;

namespace platform
{

// Puts a page of the program's own in a web page's place when the page
// cannot be had at all: no network, name not found, connection refused,
// certificate rejected, or nothing received before the deadline. What a site
// did send, an HTTP error page included, is its content and is never
// covered. The page given is shown as it is, with every "{{address}}" in it
// standing for the address that failed, so that a link can try it again, and
// "{{details}}" for HTML of the program's own, which is brought up to date
// in the page while it shows (in its element with the id "details").
// Named "unreachablePage", so that the widget that holds the view, which
// does not link the engine, can ask whether the page shows.
class UnreachablePage : public QObject
{
    Q_OBJECT
    // The page of the program's own shows in the web page's place.
    Q_PROPERTY(bool covered READ covered)

public:
    UnreachablePage(QWebEnginePage &page, std::chrono::milliseconds deadline);

    // The HTML shown in place; empty (the default) leaves the engine's own.
    void setHtml(const QString &html) { m_html = html; }
    void setDetails(const QString &html);
    const QString &details() const { return m_details; }
    bool covered() const { return m_covered; }

private:
    void loadingChanged(const QWebEngineLoadingInfo &info);
    void deadlinePassed();
    void cover(const QUrl &address);

    QWebEnginePage &m_page;
    QString m_html;
    QString m_details;
    QTimer m_deadline;
    QUrl m_loading;
    HistoryMark m_historyAtLoadStart;
    bool m_stoppedAtDeadline = false;
    bool m_covering = false;
    bool m_covered = false;
};

} // namespace platform
