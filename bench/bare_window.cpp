// The floor of the startup benchmark: a Qt Widgets window of the launcher's
// size with nothing in it, shown as soon as the application object exists.
// With LAUNCHER_STARTUP_PROFILE=1 it marks the same points of its start as
// the launcher (bench/startup_phases.py).

#include "StartupProfile.h"

#include <QApplication>
#include <QWidget>

#include <chrono>

int main(int argc, char *argv[])
{
    const auto mainStart = std::chrono::steady_clock::now();
    const StartupProfile profile;
    profile.mark("main", mainStart);
    QApplication application(argc, argv);
    profile.mark("application");
    QWidget window;
    window.setFixedSize(718, 380);
    profile.mark("form");
    profile.markFirstFrame(window);
    window.show();
    profile.mark("shown");
    return application.exec();
}
