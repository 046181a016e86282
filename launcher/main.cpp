#include "AppConfig.h"
#include "Application.h"
#include "EngineEnvironment.h"
#include "EngineLogging.h"
#include "Form1.h"
#include "ProcessClock.h"
#include "StartupDeadline.h"
#include "StartupNetwork.h"
#include "StartupProfile.h"

#include <chrono>
#include <exception>

int main(int argc, char *argv[])
{
    const auto mainStart = std::chrono::steady_clock::now();
    // Before any thread starts.
    const StartupProfile profile;
    profile.mark("main", mainStart);
    const auto deadline = startupDeadline(platform::ProcessStartTime(), mainStart);
    platform::setWebEngineEnvironment();
    platform::quietenWebEngine();
    // The probe's proxy is asked of a program of its own, whose start is the
    // network work's longest wait: it starts now and runs while the
    // application object and the window are made.
    platform::ProxyLookup::Question probeProxyQuestion =
        startProbeProxyQuestion(app::ProbeURL, deadline);
    platform::Application application(argc, argv);
    profile.mark("application");
    // An error in the startup sequence ends the launcher before its window
    // is ever shown.
    try {
        int status = 0;
        bool lookupStuck = false;
        bool notificationStuck = false;
        {
            // The probe and the news download start at once, on a thread of
            // their own, while the window is being built. Not before the
            // application object: Qt takes the first thread that uses its
            // thread machinery for its main thread, and the probe's proxy
            // lookup uses it.
            StartupNetwork network(StartupAddresses::compiledIn(), deadline,
                                   std::move(probeProxyQuestion));
            Form1 form;
#ifdef LAUNCHER_SERVER_QUERY
            if (app::ServerStatusURL[0] != '\0')
                form.watchPublishedStatus(QString::fromUtf8(app::ServerStatusURL));
            else
                form.watchGameServer(QString::fromLatin1(app::GameServerAddress),
                                     app::GameQueryPort);
#endif
            profile.mark("form");
            profile.markFirstFrame(form);
            form.loadAndShow(network);
            profile.mark("shown");
            profile.mark("network", network.finishedAt());
            status = application.exec();
            lookupStuck = network.lookupStillRunning();
#ifdef LAUNCHER_SERVER_QUERY
            notificationStuck = form.notificationStillConnecting();
#endif
        }
        // The system's proxy library waits for its stuck lookup when it is
        // torn down, and Qt D-Bus for a connection to a bus that went
        // silent; the player, who closed the window, need not.
        if (lookupStuck || notificationStuck)
            platform::endProcessNow(status);
        return status;
    } catch (const std::exception &error) {
        platform::reportRunTimeError(QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
