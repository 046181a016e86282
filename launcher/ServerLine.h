#pragma once

// The game server's live state on the home page: one line between the
// banner and "Jouer", asked of the server right after the window's first
// frame and then every 30 s while the window is shown. The same facts, with
// the player list, go to the status view's page for an unreachable status
// page.

#include "ServerQuery.h"
#include "WhileShownSchedule.h"

#include <QObject>

class QWidget;

namespace platform
{
class DeferredWebView;
class ElidedLabel;
} // namespace platform

inline constexpr std::chrono::seconds ServerQueryInterval{30};

class ServerLine : public QObject
{
public:
    ServerLine(QWidget &window, QWidget &homePage, platform::DeferredWebView &statusView,
               const QHostAddress &address, quint16 port);

    platform::ElidedLabel &label() const { return *m_label; }

private:
    void show(const serverquery::QueryOutcome &outcome);

    platform::ElidedLabel *m_label; // a child of the home page
    platform::DeferredWebView &m_statusView;
    serverquery::ServerQuery m_query;
    WhileShownSchedule m_schedule;
};
