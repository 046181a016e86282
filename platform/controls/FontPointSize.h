#pragma once

#include <QFont>
#include <QWidget>

namespace platform
{

// Form fonts come in half points (13.5, 22.5), which a form description's
// integer point sizes cannot carry.
inline void setFontPointSize(QWidget &widget, double points)
{
    QFont f = widget.font();
    f.setPointSizeF(points);
    widget.setFont(f);
}

} // namespace platform
