#pragma once

#include <QObject>

class QWidget;

namespace platform
{

// Declines every dialog that a widget opens as its child. Qt WebEngine's view
// opens some itself, whatever its page says: a modal colour chooser for an
// <input type=color>, which would block the whole window. Such a dialog
// never reaches the screen and is cancelled as soon as the event loop runs,
// as if the player had closed it; a line on standard error tells of it.
class DeclinedDialogs : public QObject
{
    Q_OBJECT

public:
    explicit DeclinedDialogs(QWidget &parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace platform
