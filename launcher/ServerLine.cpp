#include "ServerLine.h"

#include "DeferredWebView.h"
#include "ElidedLabel.h"
#include "FontPointSize.h"
#include "ServerStatusText.h"

#include <QDebug>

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
                       const QHostAddress &address, quint16 port)
    : QObject(&homePage), m_label(new platform::ElidedLabel(&homePage)), m_statusView(statusView),
      m_query(address, port), m_schedule(window, ServerQueryInterval, [this] { m_query.start(); })
{
    m_label->setObjectName(QStringLiteral("ServerLine"));
    m_label->setGeometry(LinePlace);
    m_label->setAlignment(Qt::AlignCenter);
    // The page's colours: its background shows through, its text colour.
    platform::setFontPointSize(*m_label, LinePoints);
    connect(&m_query, &serverquery::ServerQuery::finished, this, &ServerLine::show);
}

void ServerLine::show(const serverquery::QueryOutcome &outcome)
{
    // What the server sent and the protocol refused is worth a line; silence
    // and an unreachable network are the ordinary "unavailable".
    if (const auto *error = std::get_if<serverquery::QueryError>(&outcome);
        error && *error != serverquery::QueryError::Timeout &&
        *error != serverquery::QueryError::Network)
        qWarning().noquote() << "Server query:" << serverquery::errorName(*error);
    m_label->setFullText(serverquery::statusLine(outcome));
    m_statusView.setUnreachableDetails(serverquery::statusHtml(outcome));
}
