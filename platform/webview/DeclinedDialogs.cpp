#include "DeclinedDialogs.h"

#include <QChildEvent>
#include <QDialog>

namespace platform
{

DeclinedDialogs::DeclinedDialogs(QWidget &parent) : QObject(&parent)
{
    parent.installEventFilter(this);
}

bool DeclinedDialogs::eventFilter(QObject *watched, QEvent *event)
{
    // A child is whole, its own constructor done, by the time it is polished,
    // which happens as it is first shown, before it reaches the screen.
    if (event->type() == QEvent::ChildPolished) {
        if (auto *dialog = qobject_cast<QDialog *>(static_cast<QChildEvent *>(event)->child())) {
            dialog->setAttribute(Qt::WA_DontShowOnScreen);
            dialog->setWindowModality(Qt::NonModal);
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            qWarning("Status page: declined a dialog of the view (%s)",
                     dialog->metaObject()->className());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
