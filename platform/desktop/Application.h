#pragma once

#include <QApplication>

namespace platform
{

// The launcher's application object. An error that escapes an event
// procedure is reported in a message box and ends the launcher.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Lets the form's font, "MS Sans Serif", fall back to faces of the same
// metrics where it is missing.
void installFontSubstitutes();

// Tells the user about an error that ends the launcher.
void reportRunTimeError(const QString &message);

// Ends the process at once with the given status, without destroying the
// application object or any static object: for when a thread that nothing
// can interrupt (a proxy lookup stuck in the system's library) holds what
// their destruction would wait for.
[[noreturn]] void endProcessNow(int status);

// Shows a top-level window centred on its screen.
void showCentred(QWidget &window);

} // namespace platform
