#include "ProcessClock.h"

#include <QFile>

#include <optional>

#ifdef _WIN32
#include <windows.h>
#elif defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

namespace platform
{
namespace
{

using Age = std::chrono::steady_clock::duration;

#ifdef _WIN32

std::optional<Age> ProcessAge()
{
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return std::nullopt;
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = [](const FILETIME &time) {
        return (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // File times count 100 ns ticks.
    return std::chrono::duration_cast<Age>(
        std::chrono::nanoseconds(100 * (ticks(now) - ticks(created))));
}

#elif defined(__linux__)

// Linux gives the start in clock ticks since boot (field 22 of
// /proc/self/stat), on the clock that CLOCK_BOOTTIME reads.
std::optional<Age> ProcessAge()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name, field 2, is in parentheses and may hold blanks.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    constexpr int StartTimeAfterName = 22 - 3;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (fields.size() <= StartTimeAfterName || ticksPerSecond <= 0 ||
        clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    bool ok = false;
    const qulonglong startTicks = fields[StartTimeAfterName].toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    const auto sinceBoot = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    const auto startedAfterBoot = std::chrono::nanoseconds(
        static_cast<long long>(startTicks * (1000000000ULL / ticksPerSecond)));
    return std::chrono::duration_cast<Age>(sinceBoot - startedAfterBoot);
}

#else

// Elsewhere the age is not known: the start is taken as now.
std::optional<Age> ProcessAge()
{
    return std::nullopt;
}

#endif

} // namespace

std::chrono::steady_clock::time_point ProcessStartTime()
{
    const auto now = std::chrono::steady_clock::now();
    const std::optional<Age> age = ProcessAge();
    if (!age || *age < Age::zero())
        return now;
    return now - *age;
}

} // namespace platform
