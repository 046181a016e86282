/*
 * Gives screen readers a tree for the status page's place that follows what is shown at the
 * moment. A factory, installed once, answers for DeferredWebView and ViewWindow by class name. The
 * place exposes one child at most, the notice or else the embedded view window. That window names
 * the place as its parent and lists the view, then its visible direct QLabel notes. Children are
 * worked out afresh on each query, so nothing is kept that could go stale.
 */
#include "PageAccessible.h"

#include "DeferredWebView.h"
#include "StatusNotice.h"
#include "ViewWindow.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace platform
{
namespace
{

// Null until the view exists, when the view's parent is not a ViewWindow, or while that window is
// not embedded, so a window that is not yet in place is not listed.
ViewWindow *embeddedWindow(const DeferredWebView &place)
{
    QWidget *view = place.view();
    auto *window = view ? qobject_cast<ViewWindow *>(view->parentWidget()) : nullptr;
    return window && window->isEmbedded() ? window : nullptr;
}

// The place shows one thing at a time: the engine's failure notice, else
// the embedded view's window, else nothing.
class PlaceAccessible : public QAccessibleWidget
{
public:
    explicit PlaceAccessible(DeferredWebView *place) : QAccessibleWidget(place) {}

    int childCount() const override { return shownChild() ? 1 : 0; }

    QAccessibleInterface *child(int index) const override
    {
        QObject *shown = shownChild();
        return index == 0 && shown ? QAccessible::queryAccessibleInterface(shown) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QObject *shown = shownChild();
        return child && shown && child->object() == shown ? 0 : -1;
    }

private:
    // When both exist, the notice is exposed instead of the view window.
    QObject *shownChild() const
    {
        const auto &place = *static_cast<DeferredWebView *>(widget());
        if (StatusNotice *notice = place.notice())
            return notice;
        return embeddedWindow(place);
    }
};

// The view's window holds the view and, at times, a note drawn over it
// (ClickNeededNote): the view first, then the shown notes. The focus frame
// has nothing to tell.
class ViewWindowAccessible : public QAccessibleWidget
{
public:
    explicit ViewWindowAccessible(ViewWindow *window) : QAccessibleWidget(window) {}

    // The window is a top-level widget of its own, so its parent in the tree is given here as the
    // place.
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(&viewWindow()->place());
    }

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children.at(index))
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const QList<QWidget *> children = shownChildren();
        for (int i = 0; i < children.size(); ++i)
            if (children.at(i) == child->object())
                return i;
        return -1;
    }

private:
    ViewWindow *viewWindow() const { return static_cast<ViewWindow *>(widget()); }

    QList<QWidget *> shownChildren() const
    {
        QList<QWidget *> children;
        QWidget *view = viewWindow()->view();
        if (view)
            children.append(view);
        // Only visible direct QLabel children count, so hidden notes and children of other kinds
        // stay out of the list.
        const auto notes =
            viewWindow()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        for (QLabel *note : notes)
            if (note->isVisible())
                children.append(note);
        return children;
    }
};

QAccessibleInterface *pageAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("platform::DeferredWebView"))
        return new PlaceAccessible(static_cast<DeferredWebView *>(object));
    if (className == QLatin1String("platform::ViewWindow"))
        return new ViewWindowAccessible(static_cast<ViewWindow *>(object));
    return nullptr;
}

} // namespace

void installPageAccessibility()
{
    // The static initializer runs only once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(pageAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace platform
