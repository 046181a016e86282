// Windows: the balloon of an icon that the launcher puts in the
// notification area while its notice is up. A balloon has no buttons, so
// its text says to open the launcher; a click on it leads back to the
// window.

#include "DesktopNotice.h"

#include <QSystemTrayIcon>

namespace platform
{

class DesktopNotice::Backend
{
public:
    explicit Backend(DesktopNotice &notice) : m_notice(notice) {}

    void show(const NoticeContent &content)
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) {
            QMetaObject::invokeMethod(
                &m_notice, [this] { emit m_notice.unavailable(); }, Qt::QueuedConnection);
            return;
        }
        m_tray = std::make_unique<QSystemTrayIcon>(content.icon);
        m_tray->setToolTip(content.application);
        QObject::connect(m_tray.get(), &QSystemTrayIcon::messageClicked, &m_notice,
                         &DesktopNotice::activated);
        QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, &m_notice,
                         [this] { emit m_notice.activated(); });
        m_tray->show();
        m_tray->showMessage(content.title, content.withoutActions, content.icon);
        QMetaObject::invokeMethod(
            &m_notice, [this] { emit m_notice.shown(); }, Qt::QueuedConnection);
    }

private:
    DesktopNotice &m_notice;
    // Removed from the notification area with the notice.
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

DesktopNotice::DesktopNotice(std::chrono::milliseconds, QObject *parent)
    : QObject(parent), m_backend(std::make_unique<Backend>(*this))
{
}

DesktopNotice::~DesktopNotice() = default;

void DesktopNotice::show(const NoticeContent &content)
{
    m_backend->show(content);
}

bool DesktopNotice::connecting() const
{
    return false;
}

} // namespace platform
