// Systems without a notification service the launcher knows: every notice
// is unavailable, and the caller reaches the player another way.

#include "DesktopNotice.h"

namespace platform
{

class DesktopNotice::Backend
{
};

DesktopNotice::DesktopNotice(std::chrono::milliseconds, QObject *parent) : QObject(parent) {}

DesktopNotice::~DesktopNotice() = default;

void DesktopNotice::show(const NoticeContent &)
{
    QMetaObject::invokeMethod(this, &DesktopNotice::unavailable, Qt::QueuedConnection);
}

bool DesktopNotice::connecting() const
{
    return false;
}

} // namespace platform
