#pragma once

#include <QObject>

class QWidget;

namespace platform
{

// Passes the focus events that the view itself is sent on to the page, with
// their reason. The view lives in a window of its own that Qt never makes
// active, so the widget that takes the keyboard for the page gets no focus
// of Qt's: the place that holds the view sends the view the focus it gets.
// The engine focuses the page's first link for a Tab into it (its last for
// Shift+Tab), or the page itself when it has none; it learns the reason only
// from its own input item, which is made the one to get the focus first.
class PageFocus : public QObject
{
    Q_OBJECT

public:
    explicit PageFocus(QWidget &view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &view_;
};

} // namespace platform
