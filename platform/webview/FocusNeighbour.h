#pragma once

class QWidget;

namespace platform
{

// The window's next (or previous) control in the tab order after widget
// that the keyboard can reach by Tab, outside widget itself: enabled,
// visible, taking Tab focus. None when there is no other.
QWidget *focusNeighbour(QWidget &widget, bool forward);

} // namespace platform
