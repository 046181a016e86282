#pragma once

// The game server's live state on the home page: one line between the
// banner and "Jouer", asked of the server right after the window's first
// frame and then about every 30 s while the window is shown, less often
// while the server does not answer (PollInterval). The same facts go to the
// status view's page for an unreachable status page; the player list is
// asked for only while that page shows it to the player. Built with the
// address of the document the community's site publishes instead, the line
// reads the same facts from there at the same rhythm and sends the game
// server nothing. While the server is full or unavailable, the line ends
// with "Me prévenir" (PlaceAlert): the player is then told when a place
// frees, and the line goes on asking while the window is minimised.

#include "PlaceAlert.h"
#include "PollInterval.h"
#include "ServerQuery.h"
#include "WhileShownSchedule.h"

#include <QObject>

#include <memory>

class PublishedStatusSource;

class QWidget;

namespace platform
{
class DeferredWebView;
class ElidedLabel;
class FormLabel;
} // namespace platform

class ServerLine : public QObject
{
public:
    ServerLine(QWidget &window, QWidget &homePage, platform::DeferredWebView &statusView,
               const QHostAddress &address, quint16 port, PollInterval interval = PollInterval());
    // statusUrl: the published document's address; caFile, when not empty,
    // the PEM file of the only certificate authorities trusted.
    ServerLine(QWidget &window, QWidget &homePage, platform::DeferredWebView &statusView,
               const QString &statusUrl, const QString &caFile,
               PollInterval interval = PollInterval());
    ~ServerLine() override;

    platform::ElidedLabel &label() const { return *m_label; }
    // "Me prévenir", then "Annuler" while the player waits; hidden while
    // the server has room.
    platform::FormLabel &offer() const { return *m_offer; }
    PlaceAlert &alert() { return m_alert; }
    const PlaceAlert &alert() const { return m_alert; }
    // The wait from the last query to the next.
    std::chrono::milliseconds interval() const { return m_schedule.interval(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ServerLine(QWidget &window, QWidget &homePage, platform::DeferredWebView &statusView,
               PollInterval interval);
    void ask();
    void show(const serverquery::QueryOutcome &outcome);
    void watchNotice();
    void askedAgain();
    void offerClicked();
    void showOffer();
    void layOut();

    platform::ElidedLabel *m_label; // a child of the home page
    platform::FormLabel *m_waiting; // "Je vous préviens…", a child of the home page
    platform::FormLabel *m_offer;   // a child of the home page
    platform::DeferredWebView &m_statusView;
    // One of the two: the game server asked, or the published document read.
    std::unique_ptr<serverquery::ServerQuery> m_query;
    std::unique_ptr<PublishedStatusSource> m_published;
    PollInterval m_interval;
    WhileShownSchedule m_schedule;
    PlaceAlert m_alert;
};
