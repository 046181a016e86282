#pragma once

#include "FontPointSize.h"
#include "WidgetColours.h"

#include <QLabel>

namespace platform
{

// A label of the form: fixed size, optional back and fore colours, a font
// size in points that may be fractional, and a Click raised by a left mouse
// button pressed and released over it.
//
// A label that acts (a page tab, a button, a link: its accessibleRole) also
// serves the keyboard and assistive technologies: it takes the focus from
// the Tab key, shows it with a frame in its text colour while the focus came
// from the keyboard (its look is unchanged otherwise), raises Click on Enter
// and Space, and tells screen readers what it is. A page tab names its page,
// a sibling widget, in tabPage: the tab is selected while that page is shown.
// A label the form never shows (NotShown) only keeps text for the program:
// screen readers find neither a name nor its text there.
//
// A label's text is plain text, whatever it looks like: a label never reads
// markup, which could ask for images or links.
class FormLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(uint backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(uint foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(double fontPointSize READ fontPointSize WRITE setFontPointSize)
    Q_PROPERTY(Role accessibleRole READ accessibleRole WRITE setAccessibleRole)
    Q_PROPERTY(QString tabPage READ tabPage WRITE setTabPage)

public:
    enum Role { StaticText, PageTab, Button, Link, NotShown };
    Q_ENUM(Role)

    explicit FormLabel(QWidget *parent = nullptr);

    uint backColor() const { return m_colours.back(); }
    void setBackColor(uint colour) { m_colours.setBack(colour); }
    uint foreColor() const { return m_colours.fore(); }
    void setForeColor(uint colour) { m_colours.setFore(colour); }
    double fontPointSize() const { return font().pointSizeF(); }
    void setFontPointSize(double points) { platform::setFontPointSize(*this, points); }

    Role accessibleRole() const { return m_role; }
    void setAccessibleRole(Role role);
    QString tabPage() const { return m_tabPage; }
    void setTabPage(const QString &name) { m_tabPage = name; }
    // A page tab whose page is shown.
    bool isSelectedTab() const;
    // Whether the focus frame is drawn now.
    bool showsFocusMark() const { return hasFocus() && m_keyboardFocus; }

    // Raises Click, as a mouse click does.
    void click();

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *page() const;
    bool acts() const { return m_role == PageTab || m_role == Button || m_role == Link; }

    WidgetColours m_colours;
    bool m_pressed = false;
    Role m_role = StaticText;
    QString m_tabPage;
    bool m_keyboardFocus = false;
};

} // namespace platform
