/*
 * Writes startup marks to standard error only when the environment enables profiling; otherwise
 * each mark just tests the flag read at construction.
 */
#include "StartupProfile.h"

#include "AfterFirstFrame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

void write(const char *name, StartupProfile::Clock::time_point at)
{
    const double seconds = std::chrono::duration<double>(at.time_since_epoch()).count();
    // %.6f keeps microseconds of the steady clock's count since its epoch.
    std::fprintf(stderr, "startup-profile: %s %.6f\n", name, seconds);
}

} // namespace

StartupProfile::StartupProfile()
{
    const char *setting = std::getenv("LAUNCHER_STARTUP_PROFILE");
    // Only the exact value "1" enables it; "true" or an empty value leave it off.
    enabled_ = setting && std::strcmp(setting, "1") == 0;
}

void StartupProfile::mark(const char *name) const
{
    if (enabled_)
        write(name, Clock::now());
}

void StartupProfile::mark(const char *name, Clock::time_point at) const
{
    if (enabled_)
        write(name, at);
}

void StartupProfile::markFirstFrame(QWidget &window) const
{
    if (enabled_)
        afterFirstFrame(window, [] { write("painted", Clock::now()); });
}
