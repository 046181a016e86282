#pragma once

#include "FontPointSize.h"
#include "WidgetColours.h"

#include <QPlainTextEdit>

namespace platform
{

// The form's multi-line, read-only text box. Its text property keeps the
// exact string last written (CR LF line ends included), which the editor's
// own document would normalise; the editor only displays it.
class FormTextBox : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString designText READ text WRITE setDesignText)
    Q_PROPERTY(uint backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(uint foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(double fontPointSize READ fontPointSize WRITE setFontPointSize)

public:
    explicit FormTextBox(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Form descriptions cannot carry a CR, so their text comes with LF line
    // ends and is stored with the text box's own, CR LF.
    void setDesignText(const QString &text);
    uint backColor() const { return m_colours.back(); }
    void setBackColor(uint colour) { m_colours.setBack(colour); }
    uint foreColor() const { return m_colours.fore(); }
    void setForeColor(uint colour) { m_colours.setFore(colour); }
    double fontPointSize() const { return font().pointSizeF(); }
    void setFontPointSize(double points) { platform::setFontPointSize(*this, points); }

private:
    WidgetColours m_colours;
    QString m_text;
};

} // namespace platform
