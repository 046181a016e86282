#include "PageFocus.h"

#include <QFocusEvent>
#include <QQuickItem>
#include <QQuickWidget>

namespace platform
{
namespace
{

// The widget that takes the keyboard for the page: the end of the view's
// focus proxies, made by the engine once a page loads.
QWidget *pageInput(QWidget &view)
{
    QWidget *input = &view;
    while (input->focusProxy())
        input = input->focusProxy();
    return input == &view ? nullptr : input;
}

} // namespace

PageFocus::PageFocus(QWidget &view) : QObject(&view), view_(view)
{
    view.installEventFilter(this);
}

bool PageFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &view_ ||
        (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return false;
    QObject *target = pageInput(view_);
    if (!target)
        return true;
    // The engine's item in the input widget's scene: the scene hands the
    // focus on to its items only while its own window is the focus window,
    // which the view's never is.
    if (auto *scene = qobject_cast<QQuickWidget *>(target)) {
        if (QQuickItem *root = scene->rootObject(); root && !root->childItems().isEmpty())
            target = root->childItems().first();
    }
    QFocusEvent passed(event->type(), static_cast<QFocusEvent *>(event)->reason());
    QCoreApplication::sendEvent(target, &passed);
    return true;
}

} // namespace platform
