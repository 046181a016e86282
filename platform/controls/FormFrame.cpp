/*
 * Builds a borderless frame whose form colours go to the Window roles.
 */
#include "FormFrame.h"

namespace platform
{

FormFrame::FormFrame(QWidget *parent)
    : QFrame(parent), m_colours(*this, QPalette::Window, QPalette::WindowText)
{
    setFrameShape(QFrame::NoFrame);
}

} // namespace platform
