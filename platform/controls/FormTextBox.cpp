/*
 * Keeps the text exactly as written in m_text and gives the editor only its display form. Reading
 * the text back returns the stored string, while the editor shows the reflowed lines.
 */
#include "FormTextBox.h"

#include "TextBoxDisplay.h"

namespace platform
{

FormTextBox::FormTextBox(QWidget *parent)
    : QPlainTextEdit(parent), m_colours(*this, QPalette::Base, QPalette::Text)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    // No scroll bars are drawn; the wheel and the keyboard still scroll.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void FormTextBox::setDesignText(const QString &text)
{
    QString withCrLf = text;
    // Every LF gains a CR before it, even one that already follows a CR.
    withCrLf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    setText(withCrLf);
}

void FormTextBox::setText(const QString &text)
{
    m_text = text;
    setPlainText(DisplayFormOf(text));
}

} // namespace platform
