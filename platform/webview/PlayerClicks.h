#pragma once

#include <QObject>

#include <chrono>
#include <optional>

class QWidget;

namespace platform
{

// The player's own clicks on a widget and on everything in it: releases of
// the left or middle mouse button that come from the window system, which a
// page's script cannot make. Keys never count: which element of the page a
// key reaches (a text field, or a link or button it would activate) is the
// page's to decide, and typing must not let the page out. So a key pressed
// in the widget also ends the use of the click before it. Each click can be
// taken once, and only while it is fresh.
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
