#include "Application.h"
#include "Form1.h"
#include "StartupNetwork.h"

#include <exception>

int main(int argc, char *argv[])
{
    platform::Application application(argc, argv);
    // An error in the startup sequence ends the launcher before its window
    // is ever shown.
    try {
        // The probe and the news download start at once, on a thread of
        // their own, while the window is being built.
        StartupNetwork network;
        Form1 form;
        form.loadAndShow(network);
        return application.exec();
    } catch (const std::exception &error) {
        platform::reportRunTimeError(QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
