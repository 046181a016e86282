#include "ServerLine.h"

#include "DeferredWebView.h"
#include "ElidedLabel.h"
#include "FontPointSize.h"
#include "FormLabel.h"
#include "PublishedStatusSource.h"
#include "ServerStatusText.h"
#include "StatusNotice.h"

#include <QDebug>
#include <QEvent>
#include <QFont>

#include <algorithm>

namespace
{

// Twips, as the form's own controls: centred in the band between the
// banner's bottom edge (1815) and the top of "Jouer" (3120), across the
// window less a margin on each side.
constexpr int TwipsPerPixel = 15;
const QRect LinePlace(120 / TwipsPerPixel, 2310 / TwipsPerPixel, 10530 / TwipsPerPixel,
                      300 / TwipsPerPixel);
constexpr double LinePoints = 9;
// The page's link colour (the provider's link) and its text colour, 0x00BBGGRR.
constexpr platform::BgrColour LinkColour = 16776960;
constexpr platform::BgrColour TextColour = 16777215;
// Between the line's text, "Je vous préviens…" and the offer.
constexpr int Gap = 8;
// Room for the focus frame around the offer's text.
constexpr int FrameRoom = 6;

// A label of the line's size in the page's colours, hidden until wanted.
platform::FormLabel *tailLabel(QWidget &homePage, const char *name, platform::BgrColour colour)
{
    auto *label = new platform::FormLabel(&homePage);
    label->setObjectName(QLatin1String(name));
    label->setForeColor(colour);
    label->setFontPointSize(LinePoints);
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    return label;
}

int textWidth(const QWidget &widget, const QString &text)
{
    return widget.fontMetrics().horizontalAdvance(text) + 2;
}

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
    : QObject(&homePage), m_label(new platform::ElidedLabel(&homePage)),
      m_waiting(tailLabel(homePage, "ServerLineWaiting", TextColour)),
      m_offer(tailLabel(homePage, "ServerLineOffer", LinkColour)), m_statusView(statusView),
      m_interval(std::move(interval)), m_schedule(window, m_interval.current(), [this] { ask(); }),
      m_alert(window)
{
    m_label->setObjectName(QStringLiteral("ServerLine"));
    m_label->setGeometry(LinePlace);
    m_label->setAlignment(Qt::AlignCenter);
    // The page's colours: its background shows through, its text colour.
    platform::setFontPointSize(*m_label, LinePoints);
    // Back to the period when the Status tab opens, and on "Réessayer".
    statusView.installEventFilter(this);
    connect(&statusView, &platform::DeferredWebView::noticeShown, this, &ServerLine::watchNotice);

    m_waiting->setText(QStringLiteral("Je vous préviens…"));
    m_offer->setAccessibleRole(platform::FormLabel::Link);
    QFont underlined = m_offer->font();
    underlined.setUnderline(true);
    m_offer->setFont(underlined);
    m_offer->setCursor(Qt::PointingHandCursor);
    connect(m_offer, &platform::FormLabel::clicked, this, &ServerLine::offerClicked);
    connect(&m_alert, &PlaceAlert::stateChanged, this, &ServerLine::showOffer);
}

void ServerLine::offerClicked()
{
    if (m_alert.state() == PlaceAlert::State::Waiting)
        m_alert.cancel();
    else
        m_alert.ask();
}

void ServerLine::showOffer()
{
    const PlaceAlert::State state = m_alert.state();
    const bool waiting = state == PlaceAlert::State::Waiting;
    // The one time the line asks while the window is minimised.
    m_schedule.setWhileMinimised(waiting);
    m_offer->setText(waiting ? QStringLiteral("Annuler") : QStringLiteral("Me prévenir"));
    m_offer->setAccessibleName(waiting ? QStringLiteral("Annuler : ne plus me prévenir")
                                       : QStringLiteral("Me prévenir quand une place se libère"));
    m_waiting->setVisible(waiting);
    m_offer->setVisible(state != PlaceAlert::State::NotOffered);
    layOut();
}

// The line alone is centred in its place. With the offer, the line, the
// waiting text and the offer are centred together; the line's text is cut
// first, the offer is always whole.
void ServerLine::layOut()
{
    if (m_offer->isHidden()) {
        m_label->setGeometry(LinePlace);
        return;
    }
    const int offerWidth = textWidth(*m_offer, m_offer->text()) + FrameRoom;
    const int waitingWidth =
        m_waiting->isHidden() ? 0 : textWidth(*m_waiting, m_waiting->text()) + Gap;
    const int tail = Gap + waitingWidth + offerWidth;
    const int lineWidth =
        std::min(textWidth(*m_label, m_label->fullText()), LinePlace.width() - tail);
    int x = LinePlace.left() + (LinePlace.width() - lineWidth - tail) / 2;
    m_label->setGeometry(x, LinePlace.top(), lineWidth, LinePlace.height());
    x += lineWidth + Gap;
    if (!m_waiting->isHidden()) {
        m_waiting->setGeometry(x, LinePlace.top(), waitingWidth - Gap, LinePlace.height());
        x += waitingWidth;
    }
    m_offer->setGeometry(x, LinePlace.top(), offerWidth, LinePlace.height());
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
    m_alert.consider(outcome);
    layOut();
    m_statusView.setUnreachableDetails(serverquery::statusHtml(outcome));
    // An answer is the server's facts; silence and refused replies alike
    // make the next query wait longer.
    m_schedule.setInterval(std::holds_alternative<serverquery::ServerStatus>(outcome)
                               ? m_interval.answered()
                               : m_interval.unanswered());
}
