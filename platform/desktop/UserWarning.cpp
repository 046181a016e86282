/*
 * Builds a warning box over the window, titled with the application's display name, and opens it
 * window-modal without blocking the caller.
 */
#include "UserWarning.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace platform
{

void showWarning(QWidget &window, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                                text, QMessageBox::Ok, &window);
    // Markup in the text shows as written.
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace platform
