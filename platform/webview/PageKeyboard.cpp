#include "PageKeyboard.h"

#include "ViewWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QWindow>

namespace platform
{
namespace
{

// The form's next (or previous) control after the place that Tab stops on.
QWidget *neighbour(QWidget &place, bool forward)
{
    QWidget *const window = place.window();
    for (QWidget *w = forward ? place.nextInFocusChain() : place.previousInFocusChain();
         w && w != &place; w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->window() == window && !place.isAncestorOf(w) && w->isEnabled() &&
            w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            !w->focusProxy())
            return w;
    }
    return nullptr;
}

bool isKeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// Ctrl+Tab and Ctrl+Shift+Tab: out of the page, forward or backward.
bool isLeavingKey(const QKeyEvent &key, bool *forward)
{
    if (!(key.modifiers() & Qt::ControlModifier))
        return false;
    if (key.key() == Qt::Key_Backtab ||
        (key.key() == Qt::Key_Tab && (key.modifiers() & Qt::ShiftModifier))) {
        *forward = false;
        return true;
    }
    if (key.key() == Qt::Key_Tab) {
        *forward = true;
        return true;
    }
    return false;
}

} // namespace

PageKeyboard::PageKeyboard(QWidget &place) : QObject(&place), place_(place)
{
    place.installEventFilter(this);
    // Some Qt versions (6.8) also give the engine's own input widget the
    // focus on a click into the page: the place takes it back, so that the
    // keyboard keeps going through it (Tab out of the page, the focus frame)
    // and the page is told through the view as for any other focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && window_ && (now == window_ || window_->isAncestorOf(now)))
            place_.setFocus(Qt::MouseFocusReason);
    });
}

void PageKeyboard::setViewWindow(ViewWindow *window)
{
    window_ = window;
    connect(window, &ViewWindow::focusLeaves, this, &PageKeyboard::leave);
    // Clicks into the page reach its window before any widget in it.
    window->windowHandle()->installEventFilter(this);
    // The player may have come to the place before the page showed.
    if (place_.hasFocus()) {
        tellView(QEvent::FocusIn, byKeyboard_ ? Qt::TabFocusReason : Qt::OtherFocusReason);
        showFocusFrame();
    }
}

bool PageKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &place_)
        return placeEvent(event);
    if (window_ && watched == window_->windowHandle())
        pageWindowEvent(event);
    return false;
}

bool PageKeyboard::placeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // The window getting active again gives the focus back as it was.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            byKeyboard_ = isKeyboardReason(reason);
        tellView(QEvent::FocusIn, reason);
        showFocusFrame();
        return false;
    }
    case QEvent::FocusOut:
        pressed_.clear();
        tellView(QEvent::FocusOut, static_cast<QFocusEvent *>(event)->reason());
        showFocusFrame();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        return passKey(event);
    case QEvent::Paint:
        paintPlaceFrame();
        return false;
    default:
        return false;
    }
}

void PageKeyboard::tellView(QEvent::Type type, Qt::FocusReason reason)
{
    // The view passes it on to the page (PageFocus).
    if (window_ && window_->view()) {
        QFocusEvent focus(type, reason);
        QCoreApplication::sendEvent(window_->view(), &focus);
    }
}

bool PageKeyboard::passKey(QEvent *event)
{
    QWidget *view = window_ ? window_->view() : nullptr;
    // A key the view did not take comes back up to the place (Qt 6.8 sends
    // it on to the view's parents): the place then handles it as any widget
    // would, instead of passing it down again without end.
    if (!view || passing_)
        return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        bool forward = true;
        if (event->type() == QEvent::KeyPress && isLeavingKey(*key, &forward)) {
            leave(forward);
            return true;
        }
        // A key pressed before the focus came (the Tab that brought it) is
        // released here, but was never the page's.
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
            pressed_.insert(key->key());
        else if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat() &&
                 !pressed_.remove(key->key()))
            return true;
    }
    // The same event, still the window system's (the view passes it on to
    // the page, PageFocus): sendEvent() would make a typed key look like one
    // a program made.
    const QScopedValueRollback<bool> passing(passing_, true);
    QCoreApplication::instance()->notify(view, event);
    return true;
}

void PageKeyboard::pageWindowEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && event->spontaneous() && !place_.hasFocus())
        place_.setFocus(Qt::MouseFocusReason);
}

void PageKeyboard::leave(bool forward)
{
    if (!place_.hasFocus())
        return;
    if (QWidget *next = neighbour(place_, forward))
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void PageKeyboard::showFocusFrame()
{
    place_.update();
    if (!window_)
        return;
    if (byKeyboard_ && place_.hasFocus())
        window_->showFocusFrame(place_.palette().color(QPalette::WindowText));
    else
        window_->hideFocusFrame();
}

void PageKeyboard::paintPlaceFrame()
{
    // Until the page shows, the place shows the focus itself.
    if (!byKeyboard_ || !place_.hasFocus() || window_)
        return;
    QPainter painter(&place_);
    painter.setPen(QPen(place_.palette().color(QPalette::WindowText), 2));
    painter.drawRect(QRectF(place_.rect()).adjusted(1, 1, -1, -1));
}

} // namespace platform
