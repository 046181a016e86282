#include "StartupProfile.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

void write(const char *name, StartupProfile::Clock::time_point at)
{
    const double seconds = std::chrono::duration<double>(at.time_since_epoch()).count();
    std::fprintf(stderr, "startup-profile: %s %.6f\n", name, seconds);
}

// Waits for the window's first paint; the mark is queued behind it, so it
// comes once the paint pass has flushed the frame to the window system.
class FirstFrameWatch : public QObject
{
public:
    explicit FirstFrameWatch(QWidget &window) : QObject(&window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    write("painted", StartupProfile::Clock::now());
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

StartupProfile::StartupProfile()
{
    const char *setting = std::getenv("LAUNCHER_STARTUP_PROFILE");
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
        new FirstFrameWatch(window);
}
