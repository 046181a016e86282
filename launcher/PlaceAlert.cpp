/*
 * Decides when the player is told that a full or silent game server has room again, and shows that
 * news. consider() takes each poll's outcome. While Waiting, it tells once through tell() on an
 * answer with room, or on any answer when the wait began with the server silent. Then it sets the
 * state from the answer: Offered when full or silent, NotOffered otherwise. ask() and cancel()
 * move between Offered and Waiting. The event filter on the window ends the wait when the window
 * closes.
 */
#include "PlaceAlert.h"

#include "AppConfig.h"
#include "DesktopNotice.h"
#include "ServerStatusText.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace
{

bool full(const serverquery::ServerInfo &info)
{
    // A server that reports no maximum (0 or less) is never full; 32 of 32 is full, 31 of 32 is
    // not.
    return info.maxPlayers > 0 && info.players >= info.maxPlayers;
}

} // namespace

PlaceAlert::PlaceAlert(QWidget &window, QObject *parent) : QObject(parent), m_window(window)
{
    window.installEventFilter(this);
}

PlaceAlert::~PlaceAlert() = default;

void PlaceAlert::ask()
{
    if (m_state != State::Offered)
        return;
    // A wait begun while the server was silent takes any later answer as news, even a full one.
    m_waitingForAnswer = m_unavailable;
    setState(State::Waiting);
}

void PlaceAlert::cancel()
{
    if (m_state == State::Waiting)
        setState(State::Offered);
}

bool PlaceAlert::eventFilter(QObject *watched, QEvent *event)
{
    // The window closed: the waiting ends with it, and the notification
    // already shown is taken back.
    if (watched == &m_window && event->type() == QEvent::Close) {
        // Waiting turns back into Offered.
        cancel();
        // One still connecting is kept, silenced, so that the launcher
        // knows not to wait for it.
        if (m_notice && m_notice->connecting())
            m_notice->disconnect(this);
        else
            m_notice.reset();
    }
    // The close goes on to the window.
    return false;
}

bool PlaceAlert::stillConnecting() const
{
    return m_notice && m_notice->connecting();
}

void PlaceAlert::consider(const serverquery::QueryOutcome &outcome)
{
    const auto *status = std::get_if<serverquery::ServerStatus>(&outcome);
    const bool wasUnavailable = m_unavailable;
    m_unavailable = !status;
    if (m_state == State::Waiting && status && (m_waitingForAnswer || !full(status->info))) {
        const QString name = serverquery::displayText(status->info.name);
        tell(wasUnavailable ? QStringLiteral("%1 est de nouveau en ligne").arg(name)
                            : QStringLiteral("Une place s'est libérée sur %1 (%2/%3)")
                                  .arg(name)
                                  .arg(status->info.players)
                                  .arg(status->info.maxPlayers));
    } else if (m_state == State::Waiting) {
        // Still waiting: no answer yet, or still full while a place is awaited.
        return;
    }
    // Reached after a notice too, which ends the wait.
    setState(!status || full(status->info) ? State::Offered : State::NotOffered);
}

void PlaceAlert::setState(State state)
{
    // A repeated state emits nothing, so the line is laid out again only on a real change.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void PlaceAlert::tell(const QString &title)
{
    // Any earlier notice is destroyed here, along with its connections.
    m_notice = std::make_unique<platform::DesktopNotice>();
    platform::DesktopNotice &notice = *m_notice;
    connect(&notice, &platform::DesktopNotice::unavailable, this, [this] {
        // Never a silent nothing: the window itself comes up.
        bringUp();
        QApplication::alert(&m_window);
    });
    connect(&notice, &platform::DesktopNotice::activated, this, &PlaceAlert::bringUp);
    connect(&notice, &platform::DesktopNotice::actionInvoked, this, [this] {
        // Up first, so that what "Jouer" may have to say is seen.
        bringUp();
        if (m_play)
            m_play();
    });
    platform::NoticeContent content;
    content.application = QString::fromUtf8(app::Title);
    content.iconName = QString::fromUtf8(app::DesktopFileName);
    content.icon = m_window.windowIcon();
    content.title = title;
    content.actionLabel = QStringLiteral("Jouer");
    content.withoutActions =
        QStringLiteral("Ouvrez le launcher et cliquez sur « Jouer » pour rejoindre le serveur.");
    notice.show(content);
}

void PlaceAlert::bringUp()
{
    // Clears only the minimised bit, so a maximised window stays maximised.
    m_window.setWindowState((m_window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}
