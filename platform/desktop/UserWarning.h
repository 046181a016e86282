#pragma once

#include <QString>

class QWidget;

namespace platform
{

// Tells the user, in a warning box over the window, that something did not
// work. The box leaves the window as it is; its text can be selected and
// copied. It is shown without waiting: the caller goes on at once and the
// box goes away when the user closes it.
void showWarning(QWidget &window, const QString &text);

} // namespace platform
