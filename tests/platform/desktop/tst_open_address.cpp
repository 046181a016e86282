// Addresses handed to the real xdg-open, with a URL recorder registered as
// the handler of https:// and steam:// addresses in a throwaway XDG folder:
// the recorder must receive exactly the text handed over.

#include <OpenAddress.h>

#include <ScopedEnvironment.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using testsupport::ScopedEnvironment;

class OpenAddressTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment_;

    QString received() const { return home_.filePath(QStringLiteral("received.txt")); }

    QByteArray recorded() const
    {
        QFile file(received());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    void set(const char *name, const std::optional<QByteArray> &value)
    {
        environment_.push_back(std::make_unique<ScopedEnvironment>(name, value));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        QVERIFY(QDir(home_.path()).mkpath(QStringLiteral("data/applications")));
        QVERIFY(QDir(home_.path()).mkpath(QStringLiteral("config")));
        const QString recorder = home_.filePath(QStringLiteral("record-url"));
        QVERIFY(write(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" +
                                    QFile::encodeName(received()) + "\"\n"));
        QVERIFY(QFile::setPermissions(recorder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(write(home_.filePath(QStringLiteral("data/applications/url-recorder.desktop")),
                      "[Desktop Entry]\nType=Application\nName=URL recorder\nNoDisplay=true\n"
                      "Exec=" +
                          QFile::encodeName(recorder) +
                          " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/steam;\n"));
        QVERIFY(write(home_.filePath(QStringLiteral("config/mimeapps.list")),
                      "[Default Applications]\n"
                      "x-scheme-handler/https=url-recorder.desktop\n"
                      "x-scheme-handler/steam=url-recorder.desktop\n"));

        set("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
        set("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral("config"))));
        // xdg-open's own generic rules, not a desktop's opener; they look up
        // scheme handlers only when a display is named, and never connect to it.
        set("XDG_CURRENT_DESKTOP", QByteArray("X-Generic"));
        set("BROWSER", std::nullopt);
        if (qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            set("DISPLAY", QByteArray(":0"));
    }

    void cleanupTestCase() { environment_.clear(); }

    void cleanup() { QFile::remove(received()); }

    void textArrivesExactly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("upper-case host, escaped space")
            << QStringLiteral("https://Community.EXAMPLE/News%20Letter");
        QTest::newRow("site without a path") << QStringLiteral("https://tolvern.example");
        QTest::newRow("escapes a URL would rewrite")
            << QStringLiteral("https://Example.org:8443/a%2fb?q=%7e#Top");
        QTest::newRow("steam address") << QStringLiteral("steam://connect/203.0.113.27:27015");
    }
    void textArrivesExactly()
    {
        QFETCH(QString, address);
        QVERIFY(platform::openAddress(address));
        // The recorder runs detached; its line is whole once it ends.
        QTRY_VERIFY_WITH_TIMEOUT(recorded().endsWith('\n'), 10000);
        QCOMPARE(QString::fromUtf8(recorded()), address + QLatin1Char('\n'));
    }

    void notStartedWithoutXdgOpen()
    {
        const ScopedEnvironment path("PATH", QFile::encodeName(home_.filePath("no-such-folder")));
        QVERIFY(!platform::openAddress(QStringLiteral("https://tolvern.example")));
    }
};

QTEST_GUILESS_MAIN(OpenAddressTest)
#include "tst_open_address.moc"
