#pragma once

#include <QObject>

class QFocusEvent;
class QWidget;

namespace platform
{

// Passes the focus and key events that the view itself is sent on to the
// page. The view lives in a window of its own that Qt never makes the focus
// window, so the widget that takes the keyboard for the page gets neither
// from Qt: the place that holds the view sends them to the view. Focus
// events keep their reason, from which the engine focuses the page's first
// link for a Tab into it (its last for Shift+Tab), or the page itself when it
// has none; key events stay the same events, a key the player typed the
// player's.
class PageFocus : public QObject
{
    Q_OBJECT

public:
    explicit PageFocus(QWidget &view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void passFocus(const QFocusEvent &focus);

    QWidget &view_;
    bool passingKey_ = false;
};

} // namespace platform
