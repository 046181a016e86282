#include "AppConfig.h"
#include "Application.h"
#include "EngineLogging.h"
#include "Form1.h"
#include "ProcessClock.h"
#include "StartupNetwork.h"

#include <exception>

int main(int argc, char *argv[])
{
    const auto started = platform::ProcessStartTime();
    platform::quietenWebEngine();
    platform::Application application(argc, argv);
    // An error in the startup sequence ends the launcher before its window
    // is ever shown.
    try {
        // The probe and the news download start at once, on a thread of
        // their own, while the window is being built. Not before the
        // application object: Qt takes the first thread that uses its thread
        // machinery for its main thread, and the probe's proxy lookup uses it.
        StartupNetwork network(StartupAddresses::compiledIn(), started + StartupNetworkBudget);
        Form1 form;
#ifdef LAUNCHER_SERVER_QUERY
        form.watchGameServer(QString::fromLatin1(app::GameServerAddress), app::GameQueryPort);
#endif
        form.loadAndShow(network);
        return application.exec();
    } catch (const std::exception &error) {
        platform::reportRunTimeError(QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
