#pragma once

#include "FontPointSize.h"
#include "WidgetColours.h"

#include <QWidget>

namespace platform
{

// Base of a form's top-level window: its back colour and its default font
// size, which the controls without a font of their own use.
class FormWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(uint backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(double fontPointSize READ fontPointSize WRITE setFontPointSize)

public:
    explicit FormWindow(QWidget *parent = nullptr)
        : QWidget(parent), m_colours(*this, QPalette::Window, QPalette::WindowText)
    {
    }

    uint backColor() const { return m_colours.back(); }
    void setBackColor(uint colour) { m_colours.setBack(colour); }
    double fontPointSize() const { return font().pointSizeF(); }
    void setFontPointSize(double points) { platform::setFontPointSize(*this, points); }

private:
    WidgetColours m_colours;
};

} // namespace platform
