#include "WhileShownSchedule.h"

#include <QEvent>
#include <QWidget>

WhileShownSchedule::WhileShownSchedule(QWidget &window, std::chrono::milliseconds interval,
                                       std::function<void()> due, QObject *parent)
    : QObject(parent), m_window(window), m_interval(interval), m_due(std::move(due))
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &WhileShownSchedule::consider);
    window.installEventFilter(this);
}

void WhileShownSchedule::setInterval(std::chrono::milliseconds interval)
{
    m_interval = interval;
    // Waiting for the next call: it is due at another time now. Queued, so
    // that a call due at once does not run inside the caller's own.
    if (m_next.isActive())
        QMetaObject::invokeMethod(this, &WhileShownSchedule::consider, Qt::QueuedConnection);
}

void WhileShownSchedule::setWhileMinimised(bool goOn)
{
    if (goOn == m_whileMinimised)
        return;
    m_whileMinimised = goOn;
    QMetaObject::invokeMethod(this, &WhileShownSchedule::consider, Qt::QueuedConnection);
}

bool WhileShownSchedule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        if (m_painted)
            break;
        m_painted = true;
        [[fallthrough]];
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // Queued: after the first paint has reached the window system, and
        // once the window's new state holds.
        QMetaObject::invokeMethod(this, &WhileShownSchedule::consider, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

bool WhileShownSchedule::windowShown() const
{
    return m_window.isVisible() && (m_whileMinimised || !m_window.isMinimized());
}

void WhileShownSchedule::consider()
{
    if (!m_painted || !windowShown()) {
        m_next.stop();
        return;
    }
    const std::chrono::milliseconds since(m_sinceLast.isValid() ? m_sinceLast.elapsed() : 0);
    if (m_sinceLast.isValid() && since < m_interval) {
        m_next.start(m_interval - since);
        return;
    }
    m_sinceLast.start();
    m_next.start(m_interval);
    m_due();
}
