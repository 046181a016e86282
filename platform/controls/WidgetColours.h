#pragma once

#include "BgrColour.h"

#include <QPalette>

class QWidget;

namespace platform
{

// The back and fore colour of one control. The values written are kept as
// they were given, so that a read returns exactly the value last written;
// the widget's palette follows them.
class WidgetColours
{
public:
    WidgetColours(QWidget &widget, QPalette::ColorRole backRole, QPalette::ColorRole foreRole)
        : m_widget(widget), m_backRole(backRole), m_foreRole(foreRole)
    {
    }

    BgrColour back() const { return m_back; }
    BgrColour fore() const { return m_fore; }
    void setBack(BgrColour colour);
    void setFore(BgrColour colour);

private:
    void apply(QPalette::ColorRole role, BgrColour colour);

    QWidget &m_widget;
    QPalette::ColorRole m_backRole;
    QPalette::ColorRole m_foreRole;
    BgrColour m_back = 0;
    BgrColour m_fore = 0;
};

} // namespace platform
