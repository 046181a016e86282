/*
 * Walks the focus chain one way from widget until it wraps back to widget or ends, and stops at
 * the first eligible control.
 */
#include "FocusNeighbour.h"

#include <QWidget>

namespace platform
{

QWidget *focusNeighbour(QWidget &widget, bool forward)
{
    QWidget *const window = widget.window();
    for (QWidget *w = forward ? widget.nextInFocusChain() : widget.previousInFocusChain();
         w && w != &widget; w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // A widget with a focus proxy is skipped, since focus sent to it lands on another widget.
        if (w->window() == window && !widget.isAncestorOf(w) && w->isEnabled() &&
            w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            !w->focusProxy())
            return w;
    }
    return nullptr;
}

} // namespace platform
