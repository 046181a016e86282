#pragma once

// Calls a function right after a window's first frame, then once an interval
// while the window is shown (visible and not minimised): never more often,
// and not while it is hidden; once shown again, as soon as the interval since
// the last call has passed. The interval may change between calls: the next
// call then comes the new interval after the last, at once if that has
// passed. Asked to, it goes on while the window is minimised too (not while
// it is hidden or closed).

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

class WhileShownSchedule : public QObject
{
public:
    WhileShownSchedule(QWidget &window, std::chrono::milliseconds interval,
                       std::function<void()> due, QObject *parent = nullptr);

    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return m_interval; }
    void setWhileMinimised(bool goOn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void consider();
    bool windowShown() const;

    QWidget &m_window;
    std::chrono::milliseconds m_interval;
    std::function<void()> m_due;
    QTimer m_next;
    QElapsedTimer m_sinceLast;
    bool m_painted = false;
    bool m_whileMinimised = false;
};
