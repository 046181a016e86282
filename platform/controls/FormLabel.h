#pragma once

#include "FontPointSize.h"
#include "WidgetColours.h"

#include <QLabel>

namespace platform
{

// A label of the form: fixed size, optional back and fore colours, a font
// size in points that may be fractional, and a Click raised by a left mouse
// button pressed and released over it.
class FormLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(uint backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(uint foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(double fontPointSize READ fontPointSize WRITE setFontPointSize)

public:
    explicit FormLabel(QWidget *parent = nullptr);

    uint backColor() const { return m_colours.back(); }
    void setBackColor(uint colour) { m_colours.setBack(colour); }
    uint foreColor() const { return m_colours.fore(); }
    void setForeColor(uint colour) { m_colours.setFore(colour); }
    double fontPointSize() const { return font().pointSizeF(); }
    void setFontPointSize(double points) { platform::setFontPointSize(*this, points); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    WidgetColours m_colours;
    bool m_pressed = false;
};

} // namespace platform
