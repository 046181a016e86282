/*
 * Keeps the time of the player's last left or middle release anywhere in the watched widget and
 * its child widgets, and hands it out once while it is fresh. One filter, installed on each
 * widget, records clicks and erases them on a key press. take() clears the time whatever it
 * answers.
 */
#include "PlayerClicks.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

namespace platform
{
namespace
{

bool isClick(const QEvent &event)
{
    if (!event.spontaneous())
        return false;
    if (event.type() != QEvent::MouseButtonRelease)
        return false;
    const auto button = static_cast<const QMouseEvent &>(event).button();
    return button == Qt::LeftButton || button == Qt::MiddleButton;
}

bool isKey(const QEvent &event)
{
    return event.spontaneous() && event.type() == QEvent::KeyPress;
}

} // namespace

PlayerClicks::PlayerClicks(QWidget &watched) : QObject(&watched)
{
    watch(&watched);
    for (QWidget *child : watched.findChildren<QWidget *>())
        watch(child);
}

void PlayerClicks::watch(QObject *object)
{
    object->installEventFilter(this);
}

bool PlayerClicks::take()
{
    // With Lifetime 5 s, a click 6 s old gives false and is still cleared, so a later take() gives
    // false too.
    const bool fresh = lastClick_ && std::chrono::steady_clock::now() - *lastClick_ <= Lifetime;
    lastClick_.reset();
    return fresh;
}

bool PlayerClicks::eventFilter(QObject *watched, QEvent *event)
{
    // The web engine puts the widget that gets the input in the view later,
    // and anew when its page changes.
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // Widgets the engine adds later are watched as they come.
        if (child->isWidgetType())
            watch(child);
    } else if (isClick(*event)) {
        lastClick_ = std::chrono::steady_clock::now();
    } else if (isKey(*event)) {
        lastClick_.reset();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
