#include "FormLabel.h"

#include <QMouseEvent>

namespace platform
{

FormLabel::FormLabel(QWidget *parent)
    : QLabel(parent), m_colours(*this, QPalette::Window, QPalette::WindowText)
{
}

void FormLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void FormLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

} // namespace platform
