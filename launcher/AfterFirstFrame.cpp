/*
 * Runs a callback once, just after a window's first paint. A helper parented to the window filters
 * its events; at the first Paint it stops watching, queues the call, then deletes itself. Dying
 * with the window drops a call still queued.
 */
#include "AfterFirstFrame.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <utility>

namespace
{

// A child of the window, so it goes with it.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget &window, std::function<void()> call)
        : QObject(&window), call_(std::move(call))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed at once, so paints that come before the queued call runs do not queue it
            // again.
            watched->removeEventFilter(this);
            // Queued rather than called here, so that the paint event is handled first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    call_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        // The paint always goes on to the window.
        return false;
    }

private:
    std::function<void()> call_;
};

} // namespace

void afterFirstFrame(QWidget &window, std::function<void()> call)
{
    new FirstPaintWatch(window, std::move(call));
}
