// "Jouer", "Site" and the provider link against the real xdg-open and
// xdg-mime, in a throwaway XDG folder where a URL recorder is registered as
// the handler of the schemes, or not: what reached the desktop, whether the
// window stayed, and what the player was told.

#include "AppConfig.h"
#include "Application.h"
#include "FormFixture.h"

#include <HandlerAnswer.h>
#include <ScopedEnvironment.h>
#include <ThrowawayDesktop.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QString playUrl()
{
    // The play address from the application's configuration, read as UTF-8, which is what the
    // recorder should receive.
    return QString::fromUtf8(app::PlayURL);
}

// The warning the click left over the window, if any.
QMessageBox *warning(const Form1 &form)
{
    // findChildren searches the whole subtree of the form; the first box found is returned, or
    // nullptr when none is open.
    const auto boxes = form.findChildren<QMessageBox *>();
    return boxes.isEmpty() ? nullptr : boxes.constFirst();
}

} // namespace

// In each test, the handler registered in the throwaway desktop, or its absence, decides whether a
// click hands a URL over, warns, or both.
class PlayAndLinks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void playWithoutSteamKeepsTheWindowAndSaysSo();
    void playWithSteamHandsOverAndCloses();
    void playThatDoesNotStartKeepsTheWindow_data();
    void playThatDoesNotStartKeepsTheWindow();
    void windowIsServedWhileTheDesktopIsAsked();
    void linksWithoutBrowserNameTheAddress_data();
    void linksWithoutBrowserNameTheAddress();
    void linksWithBrowserHandOverAndStay_data();
    void linksWithBrowserHandOverAndStay();
    void linksThatDoNotStartNameTheAddress_data();
    void linksThatDoNotStartNameTheAddress();

private:
    bool registerBrokenHandler(const QString &scheme, const QString &exec);

    std::unique_ptr<testsupport::ThrowawayDesktop> desktop;
    std::unique_ptr<Form1> form;
};

void PlayAndLinks::init()
{
    // The desktop is made before the window and dropped after it.
    desktop = std::make_unique<testsupport::ThrowawayDesktop>();
    QVERIFY(desktop->isValid());
    form = std::make_unique<Form1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void PlayAndLinks::cleanup()
{
    form.reset();
    desktop.reset();
}

void PlayAndLinks::playWithoutSteamKeepsTheWindowAndSaysSo()
{
    // Only https is recorded, so the steam scheme has no handler. Jouer must warn, keep the window
    // and its home page, and hand nothing over.
    QVERIFY(desktop->registerRecorder({QStringLiteral("https")}));
    clickLabel(*form, "Label3");
    QTRY_VERIFY(warning(*form));
    QMessageBox *box = warning(*form);
    QVERIFY(box->isVisible());
    QVERIFY(box->text().contains(QStringLiteral("Le jeu n'a pas pu être lancé")));
    QVERIFY(box->text().contains(QStringLiteral("Steam doit être installé")));
    QVERIFY(form->isVisible());
    QVERIFY(frame(*form, "Frame1")->isVisible());
    QVERIFY(desktop->received().isEmpty());

    // Closed, the box leaves the window as it was, ready for another try.
    box->button(QMessageBox::Ok)->click();
    // Waits until no box remains, then checks that the window is still shown.
    QTRY_VERIFY(!warning(*form));
    QVERIFY(form->isVisible());
}

void PlayAndLinks::playWithSteamHandsOverAndCloses()
{
    // With a recorder for the steam scheme, the click hands over exactly one play URL and hides
    // the window. The 10-second waits leave time for the xdg-open processes.
    QVERIFY(desktop->registerRecorder({QStringLiteral("steam")}));
    clickLabel(*form, "Label3");
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 10000);
    QVERIFY(!warning(*form));
    QTRY_COMPARE_WITH_TIMEOUT(desktop->received(), QStringList{playUrl()}, 10000);
}

namespace
{

// The handlers that the desktop names but that start nothing: an entry left
// behind by an uninstalled program (the desktop would still run it), an
// entry that looks installed (its TryExec is there) but whose program
// xdg-open cannot find, and a program that fails at once.
void brokenHandlers()
{
    // Each row is the desktop entry text. registerBrokenHandler replaces {failing} with the path
    // of a script that exits with status 1.
    QTest::addColumn<QString>("exec");
    QTest::newRow("entry left behind, program gone") << "Exec=/no-such-folder/steam %U";
    // TryExec names the failing script, which exists, so the entry looks installed, but Exec
    // points at a program that does not exist.
    QTest::newRow("xdg-open fails at once") << "TryExec={failing}\nExec=/no-such-folder/steam %u";
    QTest::newRow("handler fails at once") << "Exec={failing} %u";
}

// A handler's own failure is seen only where xdg-open waits for it.
bool failureCanBeSeen()
{
    // True for every row but "handler fails at once". That row also needs an xdg-open that waits
    // for the handler's exit status.
    return !QByteArray(QTest::currentDataTag()).contains("handler fails at once") ||
           testsupport::ThrowawayDesktop::xdgOpenWaitsForHandlers();
}

} // namespace

bool PlayAndLinks::registerBrokenHandler(const QString &scheme, const QString &exec)
{
    // The failing script is written on every call, even when exec does not mention it. An empty
    // path means it could not be written, and the result is false.
    const QString failing =
        desktop->addProgram(QStringLiteral("fail-at-once"), "#!/bin/sh\nexit 1\n");
    return !failing.isEmpty() &&
           desktop->registerEntry(
               {scheme},
               QString(exec).replace(QLatin1String("{failing}"), failing).toUtf8() + '\n');
}

void PlayAndLinks::playThatDoesNotStartKeepsTheWindow_data()
{
    brokenHandlers();
}

void PlayAndLinks::playThatDoesNotStartKeepsTheWindow()
{
    QFETCH(QString, exec);
    if (!failureCanBeSeen())
        QSKIP("this xdg-open starts the handler in the background: its failure is not seen");
    // The broken entry is registered for the steam scheme.
    QVERIFY(registerBrokenHandler(QStringLiteral("steam"), exec));
    clickLabel(*form, "Label3");
    QTRY_VERIFY_WITH_TIMEOUT(warning(*form), 10000);
    QMessageBox *box = warning(*form);
    QVERIFY(box->isVisible());
    QVERIFY(box->text().contains(QStringLiteral("Le jeu n'a pas pu être lancé")));
    QVERIFY(box->text().contains(QStringLiteral("Steam doit être installé")));
    QVERIFY(form->isVisible());
    QVERIFY(desktop->received().isEmpty());

    // Another try, once the box is closed, is answered the same way.
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!warning(*form));
    // A second Jouer click after closing the box must bring the same warning again, with the
    // window still open.
    clickLabel(*form, "Label3");
    QTRY_VERIFY_WITH_TIMEOUT(warning(*form), 10000);
    QVERIFY(form->isVisible());
}

void PlayAndLinks::windowIsServedWhileTheDesktopIsAsked()
{
    // An xdg-mime that answers only once the test lets it: until then the
    // window goes on, and clicks on "Jouer" start no second hand-over.
    QVERIFY(desktop->registerRecorder({QStringLiteral("steam")}));
    // The real xdg-mime is found before PATH changes. The wrapper written here polls every 0.05 s
    // for the gate file, then execs the real one with the same arguments.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString gate = bin.filePath(QStringLiteral("gate"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    QVERIFY(!xdgMime.isEmpty());
    QFile slow(bin.filePath(QStringLiteral("xdg-mime")));
    QVERIFY(slow.open(QIODevice::WriteOnly));
    slow.write(
        QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\nexec '%2' \"$@\"\n")
            .arg(gate, xdgMime)
            .toUtf8());
    slow.close();
    // The owner execute bit lets the wrapper run when found through PATH.
    QVERIFY(slow.setPermissions(slow.permissions() | QFileDevice::ExeOwner));
    // The wrapper's folder goes first on PATH, so it is found before the real xdg-mime for the
    // rest of the test.
    const testsupport::ScopedEnvironment path(
        "PATH", (bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());

    // Two Jouer clicks and a News click while xdg-mime is held. The News page must show, and the
    // window must stay without a warning, which shows events are still served.
    clickLabel(*form, "Label3");
    clickLabel(*form, "Label3");
    clickLabel(*form, "Label2");
    QVERIFY(frame(*form, "Frame2")->isVisible());
    QVERIFY(form->isVisible());
    QVERIFY(!warning(*form));

    // Creating the gate file releases the wrapper. The 500 ms wait afterwards checks that the
    // second Jouer click never adds a second URL.
    QFile(gate).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(desktop->received(), QStringList{playUrl()}, 10000);
    QTest::qWait(500);
    QCOMPARE(desktop->received(), QStringList{playUrl()});
}

void PlayAndLinks::linksWithoutBrowserNameTheAddress_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("address");
    // Each row first clicks the tab whose page holds the link: Site is on the home page, the
    // provider link Label8 on Status.
    QTest::newRow("Site") << "Label1"
                          << "Label5" << QString::fromUtf8(app::CommunitySiteURL);
    QTest::newRow("provider") << "Label6"
                              << "Label8" << QString::fromUtf8(app::HostingProviderURL);
}

void PlayAndLinks::linksWithoutBrowserNameTheAddress()
{
    QFETCH(QString, tab);
    QFETCH(QString, link);
    QFETCH(QString, address);

    // Only the steam scheme is recorded, so https has no recorder. If the machine has an https
    // handler that xdg-open falls back to, the test is skipped.
    QVERIFY(desktop->registerRecorder({QStringLiteral("steam")}));
    if (testsupport::hasHandlerFor(QStringLiteral("https")))
        QSKIP("a web browser is installed where xdg-open falls back to it");
    clickLabel(*form, qPrintable(tab));
    clickLabel(*form, qPrintable(link));
    QTRY_VERIFY(warning(*form));
    QMessageBox *box = warning(*form);
    // The address stands on a line of its own, to be selected and copied.
    QVERIFY(box->text().split(QLatin1Char('\n')).contains(address));
    QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QVERIFY(form->isVisible());
    QVERIFY(desktop->received().isEmpty());
}

void PlayAndLinks::linksWithBrowserHandOverAndStay_data()
{
    // Same rows as the no-browser case.
    linksWithoutBrowserNameTheAddress_data();
}

void PlayAndLinks::linksWithBrowserHandOverAndStay()
{
    QFETCH(QString, tab);
    QFETCH(QString, link);
    QFETCH(QString, address);

    // With an https recorder, two clicks give two hand-overs, in order. Unlike Jouer, the window
    // stays and shows no warning.
    QVERIFY(desktop->registerRecorder({QStringLiteral("https")}));
    clickLabel(*form, qPrintable(tab));
    clickLabel(*form, qPrintable(link));
    clickLabel(*form, qPrintable(link));
    QTRY_COMPARE_WITH_TIMEOUT(desktop->received(), (QStringList{address, address}), 10000);
    QVERIFY(!warning(*form));
    QVERIFY(form->isVisible());
}

void PlayAndLinks::linksThatDoNotStartNameTheAddress_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("address");
    const QString site = QString::fromUtf8(app::CommunitySiteURL);
    const QString provider = QString::fromUtf8(app::HostingProviderURL);
    // Three entry texts like those of the Jouer rows. The provider link has no row for the
    // xdg-open failure case.
    const QString gone = QStringLiteral("Exec=/no-such-folder/browser %u");
    const QString failing = QStringLiteral("Exec={failing} %u");
    const QString notFound = QStringLiteral("TryExec={failing}\nExec=/no-such-folder/browser %u");
    QTest::newRow("Site, entry left behind") << gone << "Label1"
                                             << "Label5" << site;
    QTest::newRow("Site, xdg-open fails at once") << notFound << "Label1"
                                                  << "Label5" << site;
    QTest::newRow("Site, handler fails at once") << failing << "Label1"
                                                 << "Label5" << site;
    QTest::newRow("provider, entry left behind") << gone << "Label6"
                                                 << "Label8" << provider;
    QTest::newRow("provider, handler fails at once") << failing << "Label6"
                                                     << "Label8" << provider;
}

void PlayAndLinks::linksThatDoNotStartNameTheAddress()
{
    QFETCH(QString, exec);
    QFETCH(QString, tab);
    QFETCH(QString, link);
    QFETCH(QString, address);
    if (!failureCanBeSeen())
        QSKIP("this xdg-open starts the handler in the background: its failure is not seen");

    // The broken entry is registered for https, the scheme of both links.
    QVERIFY(registerBrokenHandler(QStringLiteral("https"), exec));
    clickLabel(*form, qPrintable(tab));
    clickLabel(*form, qPrintable(link));
    QTRY_VERIFY_WITH_TIMEOUT(warning(*form), 10000);
    QMessageBox *box = warning(*form);
    QVERIFY(box->text().split(QLatin1Char('\n')).contains(address));
    QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(form->isVisible());
    QVERIFY(desktop->received().isEmpty());
}

// The launcher's own application object, so fonts resolve as they do for users.
int main(int argc, char *argv[])
{
    // Same set-up as the other test programs: the launcher's application object, then qExec.
    platform::Application application(argc, argv);
    PlayAndLinks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_play_and_links.moc"
