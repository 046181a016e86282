#pragma once

// The game server's live state on the home page: one line between the
// banner and "Jouer", asked of the server right after the window's first
// frame and then about every 30 s while the window is shown, less often
// while the server does not answer (PollInterval). The same facts go to the
// status view's page for an unreachable status page; the player list is
// asked for only while that page shows it to the player.

#include "PollInterval.h"
#include "ServerQuery.h"
#include "WhileShownSchedule.h"

#include <QObject>

class QWidget;

namespace platform
{
class DeferredWebView;
class ElidedLabel;
} // namespace platform

class ServerLine : public QObject
{
public:
    ServerLine(QWidget &window, QWidget &homePage, platform::DeferredWebView &statusView,
               const QHostAddress &address, quint16 port, PollInterval interval = PollInterval());

    platform::ElidedLabel &label() const { return *m_label; }
    // The wait from the last query to the next.
    std::chrono::milliseconds interval() const { return m_schedule.interval(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ask();
    void show(const serverquery::QueryOutcome &outcome);
    void watchNotice();
    void askedAgain();

    platform::ElidedLabel *m_label; // a child of the home page
    platform::DeferredWebView &m_statusView;
    serverquery::ServerQuery m_query;
    PollInterval m_interval;
    WhileShownSchedule m_schedule;
};
