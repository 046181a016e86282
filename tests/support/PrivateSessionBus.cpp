#include "PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace testsupport
{

namespace
{

// A session bus's configuration without the system's service folders, so
// that nothing installed on the machine is started on the test's bus.
QByteArray configuration(const QString &folder)
{
    // The bus listens on a socket inside the temporary folder. The policy lets any peer own any
    // name, send to any destination and eavesdrop.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:dir=" +
           folder.toUtf8() +
           "</listen><auth>EXTERNAL</auth>"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
}

// A single bound, in milliseconds, used for starting processes, waiting for their first line,
// killing them and the blocking D-Bus call.
constexpr int StartMilliseconds = 10000;

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    if (!m_dir.isValid())
        return;
    const QString config = m_dir.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration(m_dir.path())) < 0)
        return;
    file.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                    QStringLiteral("--nofork")});
    if (!m_daemon.waitForStarted(StartMilliseconds))
        return;
    const QDeadlineTimer deadline(StartMilliseconds);
    // With --print-address the daemon writes its address as one line on stdout. The loop waits for
    // a whole line, the deadline, or the daemon exiting, whichever comes first.
    while (!m_daemon.canReadLine() && !deadline.hasExpired() &&
           m_daemon.state() == QProcess::Running)
        m_daemon.waitForReadyRead(int(deadline.remainingTime()));
    const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (address.isEmpty())
        return;
    // The variable is set before connecting, so anything that consults it from here on uses this
    // bus. ScopedEnvironment restores the old value when this member is destroyed, which happens
    // after the destructor has stopped both processes.
    m_environment =
        std::make_unique<ScopedEnvironment>("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    // The connection name includes this object's address in hex, so two buses alive in one process
    // get separate named connections.
    m_connection = QDBusConnection::connectToBus(
        address, QStringLiteral("test-bus-%1").arg(quintptr(this), 0, 16));
    if (m_connection.isConnected())
        m_address = address;
}

PrivateSessionBus::~PrivateSessionBus()
{
    const QString name = m_connection.name();
    // The held copy is released before disconnectFromBus, so the named connection is no longer in
    // use when it is dropped.
    m_connection = QDBusConnection(QString());
    if (!name.isEmpty())
        QDBusConnection::disconnectFromBus(name);
    for (QProcess *process : {&m_standIn, &m_daemon}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(StartMilliseconds);
        }
    }
}

bool PrivateSessionBus::startNotifications(const QStringList &arguments)
{
    if (!isValid())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets the address explicitly, and the offscreen platform so it needs no display.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_standIn.setProcessEnvironment(environment);
    m_standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The first argument is the log file that calls() later reads. The test's own arguments follow
    // it.
    m_standIn.start(QStringLiteral(NOTIFICATION_STANDIN_PATH),
                    QStringList{m_dir.filePath(QStringLiteral("calls.jsonl"))} + arguments);
    if (!m_standIn.waitForStarted(StartMilliseconds))
        return false;
    const QDeadlineTimer deadline(StartMilliseconds);
    while (!m_standIn.canReadLine() && !deadline.hasExpired() &&
           m_standIn.state() == QProcess::Running)
        m_standIn.waitForReadyRead(int(deadline.remainingTime()));
    // Anything but a first line of "ready" counts as failure, including no line before the
    // deadline.
    if (m_standIn.readLine().trimmed() != "ready")
        return false;
    return m_connection.interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.Notifications"));
}

QList<QJsonObject> PrivateSessionBus::calls(const QString &method) const
{
    QList<QJsonObject> found;
    QFile file(m_dir.filePath(QStringLiteral("calls.jsonl")));
    // With no log file yet, the result is an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return found;
    while (!file.atEnd()) {
        // Each line is one JSON object. A line that does not parse yields an empty object, whose
        // "call" value is an empty string.
        const QJsonObject call = QJsonDocument::fromJson(file.readLine()).object();
        if (call.value(QStringLiteral("call")).toString() == method)
            found << call;
    }
    return found;
}

bool PrivateSessionBus::invoke(uint id, const QString &key)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/standin"),
        QStringLiteral("test.NotificationStandIn"), QStringLiteral("Invoke"));
    message << id << key;
    // True only when an ordinary reply arrives within the bound. An error reply or a time-out
    // gives false.
    return m_connection.call(message, QDBus::Block, StartMilliseconds).type() ==
           QDBusMessage::ReplyMessage;
}

} // namespace testsupport
