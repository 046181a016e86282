#include "Application.h"
#include "Form1.h"
#include "ProcessClock.h"

#include <exception>

int main(int argc, char *argv[])
{
    const auto started = platform::ProcessStartTime();
    platform::Application application(argc, argv);
    // An error in the startup sequence ends the launcher before its window
    // is ever shown.
    try {
        Form1 form;
        form.loadAndShow(started);
        return application.exec();
    } catch (const std::exception &error) {
        platform::reportRunTimeError(QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
