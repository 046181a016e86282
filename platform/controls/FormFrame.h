#pragma once

#include "WidgetColours.h"

#include <QFrame>

namespace platform
{

// A borderless, solidly filled rectangle: the form's page frames, its filled
// shapes and its straight line all draw as one.
class FormFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(uint backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(uint foreColor READ foreColor WRITE setForeColor)

public:
    explicit FormFrame(QWidget *parent = nullptr);

    uint backColor() const { return m_colours.back(); }
    void setBackColor(uint colour) { m_colours.setBack(colour); }
    uint foreColor() const { return m_colours.fore(); }
    void setForeColor(uint colour) { m_colours.setFore(colour); }

private:
    WidgetColours m_colours;
};

} // namespace platform
