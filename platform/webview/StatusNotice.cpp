#include "StatusNotice.h"

#include "SealedTextView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform
{
namespace
{

// The window's colours and the launcher's page for an unreachable status
// page: dark grey ground, white text, an orange button.
constexpr char Style[] = R"(
platform--StatusNotice { background: #404040; }
QLabel { color: #ffffff; font-family: "MS Sans Serif"; }
QLabel#title { font-size: 20px; font-weight: bold; }
QLabel#message { font-size: 14px; }
platform--SealedTextView { background: transparent; color: #ffffff; border: none;
               font-family: "MS Sans Serif"; font-size: 13px; }
QPushButton { background: #ff8000; color: #ffffff; border: none; padding: 6px 22px;
              font-family: "MS Sans Serif"; font-size: 18px; }
QPushButton:focus { outline: none; border: 2px solid #ffffff; padding: 4px 20px; }
)";

QLabel *textLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The server's facts: the status line centred, the players in a table.
constexpr char DetailsStyle[] = R"(
p { text-align: center; margin: 0; }
table.players { margin-top: 6px; }
th { text-align: left; padding: 1px 14px 1px 0; color: #ffc080; }
td { padding: 1px 14px 1px 0; }
)";

SealedTextView *detailsView(QWidget *parent)
{
    auto *view = new SealedTextView(parent);
    view->setObjectName(QStringLiteral("details"));
    view->document()->setDefaultStyleSheet(QString::fromUtf8(DetailsStyle));
    // Text to read, nothing to follow, and no stop of its own in the tab
    // order: the page's keys stay those of the notice.
    view->setFocusPolicy(Qt::NoFocus);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->hide();
    return view;
}

} // namespace

StatusNotice::StatusNotice(QWidget *parent)
    : QWidget(parent), title_(textLabel("title", this)), message_(textLabel("message", this)),
      details_(detailsView(this)), retry_(new QPushButton(QStringLiteral("Réessayer"), this))
{
    // Drawn only when something failed, so the style sheet costs nothing on
    // a normal start.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf8(Style));
    retry_->setCursor(Qt::PointingHandCursor);
    retry_->setFocusPolicy(Qt::TabFocus);
    connect(retry_, &QPushButton::clicked, this, &StatusNotice::retryRequested);

    // Top-anchored, the server's facts last: what they hold and when they
    // come never moves the button under the player's pointer.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 12);
    layout->addWidget(title_);
    layout->addSpacing(10);
    layout->addWidget(message_);
    layout->addSpacing(16);
    layout->addWidget(retry_, 0, Qt::AlignHCenter);
    layout->addSpacing(14);
    // A column under the button: the table reads as one block with the line,
    // and a long player list scrolls.
    details_->setFixedWidth(440);
    layout->addWidget(details_, 1, Qt::AlignHCenter);
    layout->addStretch();
}

void StatusNotice::tell(const QString &title, const QString &message, bool retry)
{
    title_->setText(title);
    message_->setText(message);
    retry_->setVisible(retry);
}

void StatusNotice::setDetails(const QString &html)
{
    details_->setHtml(html);
    details_->setVisible(!html.isEmpty());
}

QString StatusNotice::detailsText() const
{
    return details_->isHidden() ? QString() : details_->toPlainText();
}

QString StatusNotice::title() const
{
    return title_->text();
}

QString StatusNotice::message() const
{
    return message_->text();
}

bool StatusNotice::offersRetry() const
{
    return !retry_->isHidden();
}

bool StatusNotice::takeFocus()
{
    if (retry_->isHidden())
        return false;
    retry_->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace platform
