#include "Application.h"
#include "EngineLogging.h"
#include "Form1.h"

#include <exception>

int main(int argc, char *argv[])
{
    platform::quietenWebEngine();
    platform::Application application(argc, argv);
    // An error in the startup sequence ends the launcher before its window
    // is ever shown.
    try {
        Form1 form;
        form.loadAndShow();
        return application.exec();
    } catch (const std::exception &error) {
        platform::reportRunTimeError(QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
