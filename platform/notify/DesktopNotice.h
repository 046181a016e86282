#pragma once

// One notification handed to the desktop: a title the player reads, an
// action that the player can take from it ("Jouer") and the notification
// itself, which leads back to the window. Where the desktop shows no
// actions, the text says what to do instead.
//
// On Linux the desktop's notification service on the session bus
// (org.freedesktop.Notifications), every call bounded in time; on Windows
// the balloon of an icon in the notification area. Exactly one of shown()
// and unavailable() follows show(): unavailable when no service took the
// notification (no bus, no service, an error, no answer in time), for the
// caller to reach the player another way. The notification is taken back
// when the object goes, so that none outlives the launcher.

#include <QIcon>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace platform
{

struct NoticeContent {
    QString application; // the sender, as the desktop names it
    QString iconName;    // the icon's name in the desktop's icon theme
    QIcon icon;          // the same icon, for desktops that take pictures
    QString title;
    QString actionLabel;    // the action besides the notification's own click
    QString withoutActions; // the text where the desktop shows no actions
};

class DesktopNotice : public QObject
{
    Q_OBJECT

public:
    // bound: the longest the desktop may take to answer each call.
    explicit DesktopNotice(std::chrono::milliseconds bound = std::chrono::seconds(2),
                           QObject *parent = nullptr);
    ~DesktopNotice() override;

    // Once an object.
    void show(const NoticeContent &content);
    // Still connecting to a bus that has not answered past the bound: its
    // thread goes on, and ending the process should not wait for it.
    bool connecting() const;

signals:
    void shown();
    void unavailable();
    void actionInvoked();
    // The notification itself clicked.
    void activated();

private:
    class Backend;
    std::unique_ptr<Backend> m_backend;
};

} // namespace platform
