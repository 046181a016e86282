/*
 * Each setter stores the value as given, then puts its RGB form into the widget's palette.
 */
#include "WidgetColours.h"

#include <QWidget>

namespace platform
{

void WidgetColours::setBack(BgrColour colour)
{
    m_back = colour;
    apply(m_backRole, colour);
    // Until a back colour is set, the widget does not fill its own background.
    m_widget.setAutoFillBackground(true);
}

void WidgetColours::setFore(BgrColour colour)
{
    m_fore = colour;
    apply(m_foreRole, colour);
}

void WidgetColours::apply(QPalette::ColorRole role, BgrColour colour)
{
    QPalette palette = m_widget.palette();
    palette.setColor(role, toQColor(colour));
    m_widget.setPalette(palette);
}

} // namespace platform
