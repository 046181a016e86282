#include "ClickNeededNote.h"

#include <QEvent>

#include <chrono>

namespace platform
{
namespace
{

// Long enough to read twice.
constexpr std::chrono::seconds ShownFor{6};
constexpr int Margin = 8;

} // namespace

const QString ClickNeededNote::Text =
    QStringLiteral("Ce lien s'ouvre dans votre navigateur : cliquez dessus avec la souris.");

ClickNeededNote::ClickNeededNote(QWidget &view)
    : QLabel(Text, view.parentWidget() ? view.parentWidget() : &view), view_(view)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    setObjectName(QStringLiteral("clickNeededNote"));
    setAccessibleName(Text);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMargin(4);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    hideLater_.setSingleShot(true);
    hideLater_.setInterval(ShownFor);
    connect(&hideLater_, &QTimer::timeout, this, &QWidget::hide);
    // A note placed for the view's old size would be out of place.
    view.installEventFilter(this);
    // It goes with the view, whose parent may outlive it.
    connect(&view, &QObject::destroyed, this, &QObject::deleteLater);
}

void ClickNeededNote::showNote()
{
    if (!view_.isVisible())
        return;
    setMaximumWidth(std::max(view_.width() - 2 * Margin, 1));
    adjustSize();
    move(view_.mapTo(parentWidget(), QPoint(Margin, view_.height() - height() - Margin)));
    show();
    raise();
    hideLater_.start();
}

bool ClickNeededNote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &view_ && event->type() == QEvent::Resize)
        hide();
    return QLabel::eventFilter(watched, event);
}

} // namespace platform
