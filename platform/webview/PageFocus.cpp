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
    if (watched != &view_)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        passFocus(*static_cast<QFocusEvent *>(event));
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod: {
        // A key the page leaves comes back up to the view: it stops there,
        // whatever it is, and goes to no other widget.
        if (passingKey_) {
            event->accept();
            return true;
        }
        QWidget *input = pageInput(view_);
        if (!input)
            return true;
        // notify(), not sendEvent(): that would make a key the player typed
        // look like one a program made.
        passingKey_ = true;
        QCoreApplication::instance()->notify(input, event);
        passingKey_ = false;
        return true;
    }
    default:
        return false;
    }
}

void PageFocus::passFocus(const QFocusEvent &focus)
{
    QObject *target = pageInput(view_);
    if (!target)
        return;
    // The engine's item in the input widget's scene: the scene hands the
    // focus on to its items only while its own window is the focus window,
    // which the view's never is.
    if (auto *scene = qobject_cast<QQuickWidget *>(target)) {
        if (QQuickItem *root = scene->rootObject(); root && !root->childItems().isEmpty())
            target = root->childItems().first();
    }
    QFocusEvent passed(focus.type(), focus.reason());
    QCoreApplication::sendEvent(target, &passed);
}

} // namespace platform
