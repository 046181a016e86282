#include "ServerLine.h"

#include "DeferredWebView.h"
#include "ElidedLabel.h"
#include "FontPointSize.h"
#include "PublishedStatusSource.h"
#include "ServerStatusText.h"
#include "StatusNotice.h"

#include <QDebug>
#include <QEvent>

namespace
{

// Twips, as the form's own controls: centred in the band between the
// banner's bottom edge (1815) and the top of "Jouer" (3120), across the
// window less a margin on each side.
constexpr int TwipsPerPixel = 15;
const QRect LinePlace(120 / TwipsPerPixel, 2310 / TwipsPerPixel, 10530 / TwipsPerPixel,
                      300 / TwipsPerPixel);
constexpr double LinePoints = 9;

} // namespace

ServerLine::ServerLine(QWidget &window, QWidget &homePage, platform::DeferredWebView &statusView,
                       const QHostAddress &address, quint16 port, PollInterval interval)
    : ServerLine(window, homePage, statusView, std::move(interval))
{
    m_query = std::make_unique<serverquery::ServerQuery>(address, port);
    connect(m_query.get(), &serverquery::ServerQuery::finished, this, &ServerLine::show);
}

ServerLine::ServerLine(QWidget &window, QWidget &homePage, platform::DeferredWebView &statusView,
                       const QString &statusUrl, const QString &caFile, PollInterval interval)
    : ServerLine(window, homePage, statusView, std::move(interval))
{
    m_published = std::make_unique<PublishedStatusSource>(statusUrl, caFile);
    connect(m_published.get(), &PublishedStatusSource::finished, this, &ServerLine::show);
}

ServerLine::~ServerLine() = default;

ServerLine::ServerLine(QWidget &window, QWidget &homePage, platform::DeferredWebView &statusView,
                       PollInterval interval)
    : QObject(&homePage), m_label(new platform::ElidedLabel(&homePage)), m_statusView(statusView),
      m_interval(std::move(interval)), m_schedule(window, m_interval.current(), [this] { ask(); })
{
    m_label->setObjectName(QStringLiteral("ServerLine"));
    m_label->setGeometry(LinePlace);
    m_label->setAlignment(Qt::AlignCenter);
    // The page's colours: its background shows through, its text colour.
    platform::setFontPointSize(*m_label, LinePoints);
    // Back to the period when the Status tab opens, and on "Réessayer".
    statusView.installEventFilter(this);
    connect(&statusView, &platform::DeferredWebView::noticeShown, this, &ServerLine::watchNotice);
}

bool ServerLine::eventFilter(QObject *watched, QEvent *event)
{
    // The status view comes on screen: its tab opened, or the window shown
    // again on it.
    if (watched == &m_statusView && event->type() == QEvent::Show && !event->spontaneous())
        askedAgain();
    return false;
}

void ServerLine::watchNotice()
{
    if (platform::StatusNotice *notice = m_statusView.notice())
        connect(notice, &platform::StatusNotice::retryRequested, this, &ServerLine::askedAgain,
                Qt::UniqueConnection);
}

void ServerLine::askedAgain()
{
    m_schedule.setInterval(m_interval.reset());
}

void ServerLine::ask()
{
    if (m_published) {
        m_published->start();
        return;
    }
    // The player list costs the server a request of its own: asked for only
    // while the player can read it.
    m_query->start(m_statusView.unreachableDetailsShown() ? serverquery::Asked::FactsAndPlayers
                                                          : serverquery::Asked::Facts);
}

void ServerLine::show(const serverquery::QueryOutcome &outcome)
{
    // What the server sent and the protocol refused is worth a line; silence
    // and an unreachable network are the ordinary "unavailable". The
    // published document's reader says what it refused itself, once.
    if (const auto *error = std::get_if<serverquery::QueryError>(&outcome);
        m_query && error && *error != serverquery::QueryError::Timeout &&
        *error != serverquery::QueryError::Network)
        qWarning().noquote() << "Server query:" << serverquery::errorName(*error);
    m_label->setFullText(serverquery::statusLine(outcome));
    m_statusView.setUnreachableDetails(serverquery::statusHtml(outcome));
    // An answer is the server's facts; silence and refused replies alike
    // make the next query wait longer.
    m_schedule.setInterval(std::holds_alternative<serverquery::ServerStatus>(outcome)
                               ? m_interval.answered()
                               : m_interval.unanswered());
}
