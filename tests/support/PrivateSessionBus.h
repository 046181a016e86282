#pragma once

// A D-Bus session bus of one test's own (the real dbus-daemon, started by
// the test and stopped with the object), made the session's bus for the
// object's life (DBUS_SESSION_BUS_ADDRESS), and on it, when asked, the
// notification stand-in (notification_standin.cpp), whose calls the test
// reads back. The bus activates nothing: only what the test starts answers.
//
//     testsupport::PrivateSessionBus bus;
//     QVERIFY(bus.isValid());
//     QVERIFY(bus.startNotifications({}));
//     ... QTRY_COMPARE(bus.calls().size(), 1);

#include "ScopedEnvironment.h"

#include <QDBusConnection>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport
{

class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    bool isValid() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }

    // Starts the stand-in with these arguments ("--no-actions",
    // "--silent") and waits until it owns the name.
    bool startNotifications(const QStringList &arguments);
    // Its calls so far, "Notify" calls only unless told otherwise.
    QList<QJsonObject> calls(const QString &method = QStringLiteral("Notify")) const;
    // Makes the stand-in emit ActionInvoked(id, key), as a click would.
    bool invoke(uint id, const QString &key);

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_standIn;
    QString m_address;
    std::unique_ptr<ScopedEnvironment> m_environment;
    QDBusConnection m_connection{QString()};
};

} // namespace testsupport
