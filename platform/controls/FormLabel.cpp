#include "FormLabel.h"

#include "FormLabelAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform
{

FormLabel::FormLabel(QWidget *parent)
    : QLabel(parent), m_colours(*this, QPalette::Window, QPalette::WindowText)
{
    setTextFormat(Qt::PlainText);
    installFormLabelAccessibility();
}

void FormLabel::setAccessibleRole(Role role)
{
    m_role = role;
    // Only the Tab key brings the focus: a click acts, it does not leave a
    // frame behind.
    setFocusPolicy(acts() ? Qt::TabFocus : Qt::NoFocus);
    // An interface made for the old role must not outlive it.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QWidget *FormLabel::page() const
{
    if (m_role != PageTab || m_tabPage.isEmpty() || !parentWidget())
        return nullptr;
    return parentWidget()->findChild<QWidget *>(m_tabPage, Qt::FindDirectChildrenOnly);
}

bool FormLabel::isSelectedTab() const
{
    const QWidget *shown = page();
    return shown && !shown->isHidden();
}

void FormLabel::click()
{
    emit clicked();
}

bool FormLabel::event(QEvent *event)
{
    // By the time the label is polished, its page exists: from then on the
    // page's showing and hiding is told to screen readers as the tab's
    // selection.
    if (event->type() == QEvent::Polish) {
        if (QWidget *watched = page())
            watched->installEventFilter(this);
    }
    return QLabel::event(event);
}

bool FormLabel::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) &&
        watched == page()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent selection(this, changed);
        QAccessible::updateAccessibility(&selection);
    }
    return QLabel::eventFilter(watched, event);
}

void FormLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void FormLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = m_pressed && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (clicked)
        click();
}

void FormLabel::keyPressEvent(QKeyEvent *event)
{
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                           event->key() == Qt::Key_Space;
    if (!acts() || !activates || event->modifiers() != Qt::NoModifier) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    m_keyboardFocus = true;
    update();
    click();
}

void FormLabel::focusInEvent(QFocusEvent *event)
{
    // The window getting active again gives the focus back where it was,
    // with or without its frame as before.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_keyboardFocus = true;
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        m_keyboardFocus = false;
    }
    QLabel::focusInEvent(event);
}

void FormLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!showsFocusMark())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace platform
