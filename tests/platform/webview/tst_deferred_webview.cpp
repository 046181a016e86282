// The deferred web view in a window laid out like the form's status page:
// when the engine starts, what it loads, where its view shows, that the
// window keeps its native window throughout, and what the player is told when
// the engine cannot show anything. The pages come from a real HTTP site on
// 127.0.0.1.

#include <DeferredWebView.h>
#include <EngineEnvironment.h>
#include <LocalSite.h>
#include <NetworkFaults.h>
#include <ScopedEnvironment.h>
#include <StatusNotice.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace testsupport;

namespace
{

// Chromium starts in seconds on a loaded machine; this only catches a hang.
constexpr int PageTimeoutMs = 60000;

// The form's geometry around the view: a 718x380 window, the status frame
// at (0, 32), 721x345, and the view at (0, -8), 729x329, in that frame.
struct StatusWindow {
    QWidget window;
    QWidget *frame;
    platform::DeferredWebView *view;

    StatusWindow()
    {
        window.setFixedSize(718, 380);
        frame = new QWidget(&window);
        frame->setGeometry(0, 32, 721, 345);
        view = new platform::DeferredWebView(frame);
        view->setGeometry(0, -8, 729, 329);
    }
};

bool webEngineLoaded()
{
#ifdef __linux__
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
#else
    return false;
#endif
}

// The widget that holds the engine's native window, once a page has shown.
QWidget *embeddedWindow(const platform::DeferredWebView &view)
{
    const auto children = view.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (!qobject_cast<platform::StatusNotice *>(child))
            return child;
    return nullptr;
}

// The process that draws the view's page (0 while there is none).
qint64 rendererOf(const platform::DeferredWebView &view)
{
    const QObject *page = view.view()->findChild<QObject *>(QStringLiteral("statusPage"));
    return page ? page->property("renderProcessPid").toLongLong() : 0;
}

const QString CannotShow = QStringLiteral("Le status du serveur ne peut pas être affiché.");

// The process's environment, entry by entry, in order.
QList<QByteArray> environmentNow()
{
    QList<QByteArray> entries;
    for (char **entry = environ; *entry; ++entry)
        entries.append(QByteArray(*entry));
    return entries;
}

} // namespace

class DeferredWebViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // First: nothing of Qt WebEngine may be loaded before them.
    void anEngineThatCannotStartIsToldInFrench_data();
    void anEngineThatCannotStartIsToldInFrench();
    void engineStartsAfterTheFirstPaint();
    void engineWaitsForAPage();
    void failedPageLeavesThePlaceEmpty();
    void whatTheSiteSentShowsHoweverItsLoadEnds_data();
    void whatTheSiteSentShowsHoweverItsLoadEnds();
    void aClockSteppedBackDuringTheLoadLeavesThePage();
    void aKilledRendererIsRestartedOnceThenToldInFrench();
    void whenEveryEngineHelperIsGoneTheNoticeSaysWhatHelps();
    // Last: after every start, failure and restart of the engine above.
    void theEnvironmentIsAsMainLeftIt();

private:
    QString page(const char *path) const { return site_.url(QString::fromLatin1(path)); }

    LocalSite site_;
    RefusingPort refusing_;
    QList<QByteArray> environmentAtStart_;
};

void DeferredWebViewTest::initTestCase()
{
    // As main does, before any thread starts.
    platform::setWebEngineEnvironment();
    environmentAtStart_ = environmentNow();
    site_.server().Get("/status.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body style='background:#303030'>En ligne</body></html>",
                        "text/html");
    });
    // The community's maintenance page.
    site_.server().Get("/maintenance.html", [](const httplib::Request &, httplib::Response &res) {
        res.status = 503;
        res.set_content("<html><body>Maintenance</body></html>", "text/html");
    });
    // A page whose own script stops its load while an image is still on
    // its way: the load ends stopped, with the page there.
    site_.server().Get("/stops.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body>En ligne<img src='/slow.png'>"
                        "<script>window.stop();</script></body></html>",
                        "text/html");
    });
    site_.server().Get("/slow.png", [](const httplib::Request &, httplib::Response &res) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        res.status = 404;
    });
    // The page during whose load the wall clock goes back an hour, as NTP
    // may set it right after a machine starts. Only under libfaketime, whose
    // control file the test names (see the test's CMakeLists.txt).
    site_.server().Get("/clock.html", [](const httplib::Request &, httplib::Response &res) {
        const QByteArray clockFile = qgetenv("LAUNCHER_TEST_CLOCK_FILE");
        if (!clockFile.isEmpty()) {
            const QDateTime before = QDateTime::currentDateTimeUtc();
            QFile file(QString::fromLocal8Bit(clockFile));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write("-3600\n");
            file.close();
            // Until this process's clock has gone back: libfaketime reads the
            // file again only once its cache is over a whole second old, so
            // up to 3 s later. The steady clock is not faked.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (QDateTime::currentDateTimeUtc() > before.addSecs(-1800) &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Its own script ends the load early, so the view must tell by
        // itself whether the document came.
        res.set_content("<html><head><title>Horloge</title></head>"
                        "<body style='background:#303030'>En ligne<img src='/slow.png'>"
                        "<script>window.stop();</script></body></html>",
                        "text/html");
    });
    QVERIFY(site_.start());
}

void DeferredWebViewTest::engineStartsAfterTheFirstPaint()
{
    StatusWindow status;
    const QUrl url(page("/status.html"));
    status.view->setUrl(url);
    QCOMPARE(status.view->url(), url);
    QVERIFY(!status.view->view());
    QVERIFY(!webEngineLoaded());

    QSignalSpy created(status.view, &platform::DeferredWebView::viewCreated);
    QSignalSpy shown(status.view, &platform::DeferredWebView::pageShown);
    status.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&status.window));
    const WId nativeWindow = status.window.winId();
    QWindow *const windowHandle = status.window.windowHandle();

    QTRY_COMPARE_WITH_TIMEOUT(created.count(), 1, PageTimeoutMs);
    QVERIFY(webEngineLoaded());
    QCOMPARE(status.view->view()->property("url").toUrl(), url);
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, PageTimeoutMs);

    // The page lays out in the view's full size; only the part that the frame
    // and the window show is covered by the engine's native window.
    QCOMPARE(status.view->view()->size(), QSize(729, 329));
    QCOMPARE(status.view->view()->pos(), QPoint(0, -8));
    QWidget *embedded = embeddedWindow(*status.view);
    QVERIFY(embedded);
    QCOMPARE(embedded->geometry(), QRect(0, 8, 718, 321));
    QVERIFY(embedded->isVisible());

    // The window was not re-created for the engine's OpenGL drawing.
    QCOMPARE(status.window.winId(), nativeWindow);
    QCOMPARE(status.window.windowHandle(), windowHandle);
}

void DeferredWebViewTest::engineWaitsForAPage()
{
    StatusWindow status;
    status.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&status.window));
    // The start that the first paint queued has run: without a page to show,
    // it started nothing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(!status.view->view());

    QSignalSpy shown(status.view, &platform::DeferredWebView::pageShown);
    status.view->setUrl(QUrl(page("/status.html")));
    QVERIFY(status.view->view());
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, PageTimeoutMs);
}

void DeferredWebViewTest::failedPageLeavesThePlaceEmpty()
{
    StatusWindow status;
    status.view->setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(refusing_.port())));
    QSignalSpy shown(status.view, &platform::DeferredWebView::pageShown);
    // Listening from the moment the view exists, before its load can end.
    std::unique_ptr<QSignalSpy> finished;
    connect(status.view, &platform::DeferredWebView::viewCreated, this, [&] {
        finished = std::make_unique<QSignalSpy>(status.view->view(), SIGNAL(loadFinished(bool)));
    });
    status.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&status.window));

    // Until a page has loaded, the place shows what lies behind it: no error
    // page of the engine.
    QTRY_VERIFY_WITH_TIMEOUT(finished && finished->count() == 1, PageTimeoutMs);
    QCOMPARE(finished->first().first().toBool(), false);
    QCOMPARE(shown.count(), 0);
    QVERIFY(!embeddedWindow(*status.view));

    // A page that does load then shows.
    status.view->setUrl(QUrl(page("/status.html")));
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, PageTimeoutMs);
    QVERIFY(embeddedWindow(*status.view));
}

void DeferredWebViewTest::anEngineThatCannotStartIsToldInFrench_data()
{
    QTest::addColumn<std::optional<QString>>("module");
    QTest::addColumn<std::optional<QByteArray>>("helper");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("retry");
    // Built without Qt WebEngine (MinGW's Qt has none): nothing is missing.
    QTest::newRow("no web view in this build")
        << std::optional<QString>(QString()) << std::optional<QByteArray>()
        << QStringLiteral("Cette version du launcher n'affiche pas les pages web. Le bouton "
                          "« Site » de l'accueil ouvre le site de la communauté dans votre "
                          "navigateur.")
        << false;
    QTest::newRow("module missing")
        << std::optional<QString>(QStringLiteral("/nonexistent/libtolvern-webview.so"))
        << std::optional<QByteArray>()
        << QStringLiteral("Un fichier du launcher manque ou est endommagé. "
                          "Réinstallez le launcher.")
        << false;
    // The module is there and loads, but its view could not be made: that
    // may pass.
    QTest::newRow("view not made")
        << std::optional<QString>(QStringLiteral(NULL_ENGINE_MODULE)) << std::optional<QByteArray>()
        << QStringLiteral("L'affichage web n'a pas pu démarrer. Réessayez dans un instant.")
        << true;
    const QString helperMessage =
        QStringLiteral("Le programme d'affichage web du launcher (QtWebEngineProcess) est "
                       "introuvable. Réinstallez le launcher.");
    QTest::newRow("helper missing")
        << std::optional<QString>() << std::optional<QByteArray>("/nonexistent/QtWebEngineProcess")
        << helperMessage << false;
    // A file that is there but cannot be run.
    QTest::newRow("helper not a program")
        << std::optional<QString>()
        << std::optional<QByteArray>(QFile::encodeName(QFINDTESTDATA("CMakeLists.txt")))
        << helperMessage << false;
}

void DeferredWebViewTest::anEngineThatCannotStartIsToldInFrench()
{
    QFETCH(std::optional<QString>, module);
    QFETCH(std::optional<QByteArray>, helper);
    QFETCH(QString, message);
    QFETCH(bool, retry);
    ScopedEnvironment helperPath("QTWEBENGINEPROCESS_PATH", helper);

    StatusWindow status;
    if (module)
        status.view->setEngineModule(*module);
    // What the game server said, known before the notice shows.
    status.view->setUnreachableDetails(
        QStringLiteral("<p class=\"server-line\">En ligne · 1/32 joueurs</p><table "
                       "class=\"players\"><tr><td>Maëlle</td><td>12</td></tr></table>"));
    status.view->setUrl(QUrl(page("/status.html")));
    QSignalSpy noticed(status.view, &platform::DeferredWebView::noticeShown);
    status.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&status.window));

    QTRY_COMPARE_WITH_TIMEOUT(noticed.count(), 1, PageTimeoutMs);
    const platform::StatusNotice *notice = status.view->notice();
    QVERIFY(notice);
    QCOMPARE(notice->title(), CannotShow);
    QCOMPARE(notice->message(), message);
    // Trying again cannot bring back what is not installed.
    QCOMPARE(notice->offersRetry(), retry);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->geometry(), QRect(0, 8, 718, 321));
    // The notice shows the game server's own facts, and follows them.
    QVERIFY(notice->detailsText().contains(QStringLiteral("En ligne · 1/32 joueurs")));
    QVERIFY(notice->detailsText().contains(QStringLiteral("Maëlle")));
    status.view->setUnreachableDetails(QStringLiteral("<p>État du serveur indisponible</p>"));
    QCOMPARE(notice->detailsText(), QStringLiteral("État du serveur indisponible"));
    status.view->setUnreachableDetails(QString());
    QCOMPARE(notice->detailsText(), QString());
    // In the window's grey, drawn by the launcher itself.
    const QImage drawn = status.window.grab().toImage();
    QCOMPARE(drawn.pixelColor(4, 32 + 8 + 4), QColor(0x40, 0x40, 0x40));
    QVERIFY(!status.view->view());
    QVERIFY(!webEngineLoaded());
}

void DeferredWebViewTest::whatTheSiteSentShowsHoweverItsLoadEnds_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("an HTTP error status") << QStringLiteral("/maintenance.html");
    QTest::newRow("a load its script cut short") << QStringLiteral("/stops.html");
}

void DeferredWebViewTest::whatTheSiteSentShowsHoweverItsLoadEnds()
{
    QFETCH(QString, path);
    StatusWindow status;
    status.view->setUrl(QUrl(site_.url(path)));
    QSignalSpy shown(status.view, &platform::DeferredWebView::pageShown);
    status.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&status.window));

    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, PageTimeoutMs);
    QVERIFY(embeddedWindow(*status.view));
    QVERIFY(embeddedWindow(*status.view)->isVisible());
}

// Whether the site's document came, when its load did not end as a success,
// is read from the page's history, not from the wall clock: a clock set back
// an hour while the page loads leaves the site's page shown.
void DeferredWebViewTest::aClockSteppedBackDuringTheLoadLeavesThePage()
{
    const QByteArray clockFile = qgetenv("LAUNCHER_TEST_CLOCK_FILE");
    if (clockFile.isEmpty())
        QSKIP("runs under libfaketime only (platform.deferred_webview_clock_step)");
    const QDateTime before = QDateTime::currentDateTimeUtc();
    StatusWindow status;
    const QUrl url(site_.url(QStringLiteral("/clock.html")));
    status.view->setUrl(url);
    QSignalSpy shown(status.view, &platform::DeferredWebView::pageShown);
    status.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&status.window));

    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, PageTimeoutMs);
    // The clock did go back.
    QVERIFY(QDateTime::currentDateTimeUtc() < before);
    QVERIFY(embeddedWindow(*status.view));
    QVERIFY(embeddedWindow(*status.view)->isVisible());
    QCOMPARE(status.view->view()->property("title").toString(), QStringLiteral("Horloge"));
    QCOMPARE(status.view->view()->property("url").toUrl(), url);
}

void DeferredWebViewTest::aKilledRendererIsRestartedOnceThenToldInFrench()
{
#ifndef _WIN32
    StatusWindow status;
    // A control of the form's besides the status page's place.
    auto *before = new QPushButton(QStringLiteral("Avant"), &status.window);
    before->setGeometry(0, 0, 80, 30);
    status.view->setUrl(QUrl(page("/status.html")));
    QSignalSpy shown(status.view, &platform::DeferredWebView::pageShown);
    QSignalSpy noticed(status.view, &platform::DeferredWebView::noticeShown);
    status.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&status.window));
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, PageTimeoutMs);
    QSignalSpy loaded(status.view->view(), SIGNAL(loadFinished(bool)));

    // Killed once: the page comes back by itself, in a new renderer.
    const qint64 first = rendererOf(*status.view);
    QVERIFY(first > 0);
    QCOMPARE(::kill(static_cast<pid_t>(first), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1 && loaded.last().first().toBool(), PageTimeoutMs);
    const qint64 second = rendererOf(*status.view);
    QVERIFY(second > 0 && second != first);
    QVERIFY(!status.view->notice());
    QVERIFY(embeddedWindow(*status.view)->isVisible());

    // Killed again soon after: the launcher says so, in French, with a way
    // to try again.
    QCOMPARE(::kill(static_cast<pid_t>(second), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(noticed.count(), 1, PageTimeoutMs);
    platform::StatusNotice *notice = status.view->notice();
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->title(), QStringLiteral("L'affichage du status s'est arrêté."));
    QVERIFY(notice->offersRetry());
    QVERIFY(!notice->message().contains(QStringLiteral("ouvrez-le de nouveau")));
    QVERIFY(!embeddedWindow(*status.view)->isVisible());

    // The keyboard goes through the notice, not the hidden page: going
    // round the window with Tab never stops on the page's place, and
    // reaches "Réessayer".
    auto *retry = notice->findChild<QPushButton *>();
    QVERIFY(retry);
    status.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&status.window));
    before->setFocus(Qt::OtherFocusReason);
    bool reached = false;
    for (int press = 0; press < 10 && !reached; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != status.view);
        reached = QApplication::focusWidget() == retry;
    }
    QVERIFY(reached);

    // "Réessayer", pressed from the keyboard, leaves the keyboard in the
    // page's place and brings the page back.
    loaded.clear();
    QTest::keyClick(retry, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), status.view);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1 && loaded.last().first().toBool(), PageTimeoutMs);
    QVERIFY(!status.view->notice());
    QVERIFY(embeddedWindow(*status.view)->isVisible());
    QVERIFY(rendererOf(*status.view) > 0);
#else
    QSKIP("kills the renderer with a POSIX signal");
#endif
}

#ifdef __linux__
// Every process of the web engine's helper program below this one.
QList<pid_t> engineHelpers()
{
    QHash<pid_t, pid_t> parents;
    QHash<pid_t, QByteArray> names;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const int close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (close < 0 || fields.size() < 2)
            continue;
        parents.insert(pid, fields.at(1).toInt());
        names.insert(pid, line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1));
    }
    QList<pid_t> helpers;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        pid_t ancestor = it.value();
        for (int depth = 0; depth < 16 && ancestor > 1 && ancestor != getpid(); ++depth)
            ancestor = parents.value(ancestor, 0);
        if (ancestor == getpid() && names.value(it.key()).startsWith("QtWebEngineProc"))
            helpers.append(it.key());
    }
    return helpers;
}
#endif

// Every helper of the engine gone (killed by the system, say): the page
// cannot come back by a reload, and the notice neither blames memory nor
// offers a retry that cannot work: it says to restart the launcher.
void DeferredWebViewTest::whenEveryEngineHelperIsGoneTheNoticeSaysWhatHelps()
{
#ifdef __linux__
    StatusWindow status;
    status.view->setUrl(QUrl(page("/status.html")));
    QSignalSpy shown(status.view, &platform::DeferredWebView::pageShown);
    status.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&status.window));
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, PageTimeoutMs);

    const QList<pid_t> helpers = engineHelpers();
    QVERIFY(!helpers.isEmpty());
    for (const pid_t helper : helpers)
        ::kill(helper, SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(status.view->notice(), PageTimeoutMs);
    QVERIFY(status.view->notice()->offersRetry());

    // A reload cannot work: the notice says what can.
    QTest::mouseClick(status.view->notice()->findChild<QPushButton *>(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(status.view->notice(), PageTimeoutMs);
    const platform::StatusNotice *notice = status.view->notice();
    QVERIFY(notice->isVisible());
    QVERIFY(!notice->offersRetry());
    QVERIFY2(notice->message().contains(QStringLiteral("ouvrez-le de nouveau")),
             qPrintable(notice->message()));
    QVERIFY2(!notice->message().contains(QStringLiteral("mémoire")), qPrintable(notice->message()));
#else
    QSKIP("kills the engine's helpers with a POSIX signal");
#endif
}

// Other threads (the news download, the proxy lookup) read the environment
// while the engine starts; setting a variable then may free the array they
// read. Everything is set first thing in main instead, and nothing after.
void DeferredWebViewTest::theEnvironmentIsAsMainLeftIt()
{
    QCOMPARE(environmentNow(), environmentAtStart_);
}

QTEST_MAIN(DeferredWebViewTest)
#include "tst_deferred_webview.moc"
