// A stand-in for the desktop's notification service, for tests: it owns
// org.freedesktop.Notifications on the session bus it is started on and
// writes each call it gets to a file, one JSON object a line. On request
// (the method Invoke of test.NotificationStandIn at /standin) it emits
// ActionInvoked as a desktop does when the player clicks.
//
//     notification_standin RECORD_FILE [--no-actions] [--silent]
//
// --no-actions: its capabilities lack "actions". --silent: it takes the
// name and never answers a call. It prints "ready" once the name is its.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <cstdio>

namespace
{

const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

class Record
{
public:
    explicit Record(const QString &path) : m_file(path) {}
    bool open() { return m_file.open(QIODevice::Append); }
    void write(const QJsonObject &entry)
    {
        m_file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
        m_file.flush();
    }

private:
    QFile m_file;
};

class Notifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    Notifications(Record &record, bool actions, bool silent)
        : m_record(record), m_actions(actions), m_silent(silent)
    {
    }

public slots:
    QStringList GetCapabilities(const QDBusMessage &message)
    {
        m_record.write({{QStringLiteral("call"), QStringLiteral("GetCapabilities")}});
        if (m_silent)
            message.setDelayedReply(true);
        QStringList capabilities{QStringLiteral("body")};
        if (m_actions)
            capabilities << QStringLiteral("actions");
        return capabilities;
    }

    uint Notify(const QString &application, uint replaces, const QString &icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int timeout, const QDBusMessage &message)
    {
        Q_UNUSED(replaces);
        Q_UNUSED(timeout);
        if (m_silent) {
            message.setDelayedReply(true);
            return 0;
        }
        const uint id = ++m_lastId;
        m_record.write({{QStringLiteral("call"), QStringLiteral("Notify")},
                        {QStringLiteral("id"), int(id)},
                        {QStringLiteral("application"), application},
                        {QStringLiteral("icon"), icon},
                        {QStringLiteral("summary"), summary},
                        {QStringLiteral("body"), body},
                        {QStringLiteral("actions"), QJsonArray::fromStringList(actions)},
                        {QStringLiteral("desktop-entry"),
                         hints.value(QStringLiteral("desktop-entry")).toString()}});
        return id;
    }

    void CloseNotification(uint id)
    {
        m_record.write({{QStringLiteral("call"), QStringLiteral("CloseNotification")},
                        {QStringLiteral("id"), int(id)}});
    }

    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("notification stand-in");
    }

private:
    Record &m_record;
    bool m_actions;
    bool m_silent;
    uint m_lastId = 0;
};

// What the test asks of the stand-in itself.
class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "test.NotificationStandIn")

public slots:
    void Invoke(uint id, const QString &key)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(Path, Interface, QStringLiteral("ActionInvoked"));
        signal << id << key;
        QDBusConnection::sessionBus().send(signal);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2)
        return 2;
    Record record(arguments.at(1));
    if (!record.open())
        return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    Notifications notifications(record, !arguments.contains(QStringLiteral("--no-actions")),
                                arguments.contains(QStringLiteral("--silent")));
    Control control;
    if (!bus.registerObject(Path, &notifications, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(QStringLiteral("/standin"), &control,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}

#include "notification_standin.moc"
