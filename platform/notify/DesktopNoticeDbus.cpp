// The desktop's notification service on the session bus. The bus's address
// is the session's own (DBUS_SESSION_BUS_ADDRESS, else the user's bus in
// XDG_RUNTIME_DIR): no bus is ever started for the launcher. The connection,
// which D-Bus makes blocking, is made on a thread of its own; it and every
// call are bounded, so the window is served while the bus and the desktop
// answer. A connection of the notice's own is closed with it.

#include "DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace platform
{

namespace
{

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString DefaultAction = QStringLiteral("default");
const QString PlayAction = QStringLiteral("play");

QString sessionBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString bus = runtime + QStringLiteral("/bus");
    if (!runtime.isEmpty() && QFileInfo::exists(bus))
        return QStringLiteral("unix:path=") + bus;
    return {};
}

QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace

class DesktopNotice::Backend : public QObject
{
    Q_OBJECT

public:
    Backend(DesktopNotice &notice, std::chrono::milliseconds bound)
        : m_notice(notice), m_bound(int(bound.count())),
          m_name(QStringLiteral("launcher-notice-%1").arg(quintptr(this), 0, 16))
    {
        m_check.setInterval(20);
        connect(&m_check, &QTimer::timeout, this, &Backend::checkConnection);
    }

    ~Backend() override
    {
        if (!m_named)
            return;
        // A connection still being made is left to its thread: only a bus
        // that took the connection and went silent keeps it that long, and
        // the launcher ends the process without waiting for it
        // (connecting()).
        if (connecting())
            return;
        // Taken back: its action would reach nobody once the launcher is
        // gone. Sent without waiting for the answer.
        if (m_id != 0)
            m_connection.send(call(QStringLiteral("CloseNotification")) << m_id);
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_name);
    }

    bool connecting() const
    {
        return m_connecting.valid() &&
               m_connecting.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    }

    void show(const NoticeContent &content)
    {
        m_content = content;
        const QString address = sessionBusAddress();
        if (address.isEmpty()) {
            QMetaObject::invokeMethod(this, &Backend::fail, Qt::QueuedConnection);
            return;
        }
        m_named = true;
        const auto connectToBus = [address, name = m_name] {
            return QDBusConnection::connectToBus(address, name).isConnected();
        };
        // A thread of its own, left to end by itself, rather than one the
        // notice would have to wait for when it goes.
        auto made = std::make_shared<std::promise<bool>>();
        m_connecting = made->get_future();
        try {
            std::thread([made, connectToBus] { made->set_value(connectToBus()); }).detach();
        } catch (const std::system_error &) {
            // No thread to spare: made here, then.
            made->set_value(connectToBus());
        }
        m_sinceStart.start();
        m_check.start();
    }

private slots:
    void actionInvoked(uint id, const QString &key)
    {
        if (id == 0 || id != m_id)
            return;
        if (key == PlayAction)
            emit m_notice.actionInvoked();
        else if (key == DefaultAction)
            emit m_notice.activated();
    }

private:
    void checkConnection()
    {
        if (m_connecting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            if (m_sinceStart.elapsed() >= m_bound) {
                m_check.stop();
                fail();
            }
            return;
        }
        m_check.stop();
        const bool connected = m_connecting.get(); // no longer valid: made
        m_connection = QDBusConnection(m_name);
        if (!connected || !m_connection.isConnected()) {
            fail();
            return;
        }
        // The service's answers, from whoever owns its name now: listened
        // to before the notification goes, so that none is missed.
        m_connection.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                             SLOT(actionInvoked(uint, QString)));
        const QDBusPendingCall capabilities =
            m_connection.asyncCall(call(QStringLiteral("GetCapabilities")), m_bound);
        watch(capabilities, [this](QDBusPendingCallWatcher &answer) {
            const QDBusPendingReply<QStringList> reply = answer;
            if (reply.isError())
                fail();
            else
                notify(reply.value().contains(QStringLiteral("actions")));
        });
    }

    template <typename Then> void watch(const QDBusPendingCall &pending, Then then)
    {
        auto *watcher = new QDBusPendingCallWatcher(pending, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [then](QDBusPendingCallWatcher *finished) {
                    finished->deleteLater();
                    then(*finished);
                });
    }

    void notify(bool actions)
    {
        QStringList actionList;
        QString body;
        if (actions)
            actionList = {DefaultAction, m_content.title, PlayAction, m_content.actionLabel};
        else
            body = m_content.withoutActions;
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), m_content.iconName);
        QDBusMessage message = call(QStringLiteral("Notify"));
        message << m_content.application << uint(0) << m_content.iconName << m_content.title << body
                << actionList << hints << int(-1);
        watch(m_connection.asyncCall(message, m_bound), [this](QDBusPendingCallWatcher &answer) {
            const QDBusPendingReply<uint> reply = answer;
            if (reply.isError()) {
                fail();
                return;
            }
            m_id = reply.value();
            emit m_notice.shown();
        });
    }

    void fail() { emit m_notice.unavailable(); }

    DesktopNotice &m_notice;
    int m_bound;
    QString m_name;
    QDBusConnection m_connection{QString()};
    // A connection of this name was asked for, and is closed with the notice.
    bool m_named = false;
    std::future<bool> m_connecting; // valid until the connection has been looked at
    QTimer m_check;                 // looks whether it has been
    QElapsedTimer m_sinceStart;
    NoticeContent m_content;
    uint m_id = 0;
};

DesktopNotice::DesktopNotice(std::chrono::milliseconds bound, QObject *parent)
    : QObject(parent), m_backend(std::make_unique<Backend>(*this, bound))
{
}

DesktopNotice::~DesktopNotice() = default;

void DesktopNotice::show(const NoticeContent &content)
{
    m_backend->show(content);
}

bool DesktopNotice::connecting() const
{
    return m_backend->connecting();
}

} // namespace platform

#include "DesktopNoticeDbus.moc"
