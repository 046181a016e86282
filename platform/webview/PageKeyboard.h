#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

namespace platform
{

class ViewWindow;

// Hands the keyboard between the form and the page that the deferred view
// shows in a native window of its own. The window system gives the keys of
// the form's window, the embedded page's included, to the form's focused
// control, so the place (the deferred view) keeps its stop in the form's tab
// order and passes the focus and the keys that it gets on to the page, as
// they came: the page learns where the focus came from (Tab: its first link,
// Shift+Tab: its last, or the page itself when it has none), and a key the
// player typed stays the player's. When
// the page gives the focus up past its last or first link, the form's next
// or previous control takes it; Ctrl+Tab and Ctrl+Shift+Tab leave the page
// at once, whatever its script does with Tab. A click into the page gives it
// the keyboard too.
class PageKeyboard : public QObject
{
    Q_OBJECT

public:
    explicit PageKeyboard(QWidget &place);

    // The view's window, once its native window is embedded in the place.
    void setViewWindow(ViewWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool placeEvent(QEvent *event);
    bool passKey(QEvent *event);
    void pageWindowEvent(QEvent *event);
    void tellView(QEvent::Type type, Qt::FocusReason reason);
    void leave(bool forward);
    void showFocusFrame();
    void paintPlaceFrame();

    QWidget &place_;
    QPointer<ViewWindow> window_;
    // The focus came by Tab or Shift+Tab: it is shown with a frame.
    bool byKeyboard_ = false;
    // The keys pressed while the page had the keyboard, and not yet released.
    QSet<int> pressed_;
    // A key is on its way to the view.
    bool passing_ = false;
};

} // namespace platform
