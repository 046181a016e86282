#pragma once

#include <QObject>

#include <chrono>
#include <optional>

class QWidget;

namespace platform
{

// The player's own clicks on a widget and on everything in it: mouse clicks
// (left or middle button) and presses of Return, Enter or Space that come
// from the window system. A page's script can make none of these. Each
// click can be taken once, and only while it is fresh.
class PlayerClicks : public QObject
{
    Q_OBJECT

public:
    // As long as the web engine lets a click count as the user's own.
    static constexpr std::chrono::seconds Lifetime{5};

    explicit PlayerClicks(QWidget &watched);

    // True, once, when a click came within Lifetime and has not been taken.
    bool take();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    std::optional<std::chrono::steady_clock::time_point> lastClick_;
};

} // namespace platform
