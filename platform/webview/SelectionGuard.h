#pragma once

// Keeps the page's scripts from writing the desktop's X selection, what a
// middle click pastes in any program. The web engine puts the page's
// selected text there whenever the selection changes while the page handles
// the player's input, and that includes text a script selects in answer to a
// click, a key or the pointer passing by: a page could leave a command of
// its choosing to be pasted into a terminal. Text the player selects stays
// theirs, as in any program: dragging with the left button, a double or
// triple click, Shift with a click or a movement key, Ctrl+A. Any other text
// the launcher is made to hold as the X selection is given up at once.

#include <QObject>
#include <QPointF>
#include <QString>

#include <chrono>
#include <optional>

namespace platform
{

class SelectionGuard : public QObject
{
    Q_OBJECT

public:
    // How long after a drag's release its last moves may still reach the
    // page: the engine hands moves to the page with its next frame.
    static constexpr std::chrono::milliseconds DragSettle{300};
    // How long after a selecting key the page's new selection may come.
    static constexpr std::chrono::milliseconds KeySettle{500};

    // Watches the whole application's input, as the selection is the
    // application's; only where the X selection exists.
    explicit SelectionGuard(QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Clock = std::chrono::steady_clock;

    void pressed(const QEvent &event);
    void moved(const QEvent &event);
    void released(const QEvent &event);
    void keyPressed(const QEvent &event);
    bool playerSelecting() const;
    void selectionChanged();
    void giveUp(const QString &text);

    // Each press and release reaches the filter once for the window and once
    // for every widget it passes: counted once, by its time stamp.
    bool seenBefore(const QEvent &event);

    bool held_ = false;
    bool selectingPress_ = false;
    bool dragging_ = false;
    QPointF pressedAt_;
    std::optional<Clock::time_point> lastPress_;
    std::optional<Clock::time_point> settleUntil_;
    int lastType_ = 0;
    quint64 lastTimestamp_ = 0;
    // What the player selected last: the engine writes it again when the
    // page's selection is synced once more.
    QString playersText_;
};

} // namespace platform
