// The deferred web view in a window laid out like the form's status page:
// when the engine starts, what it loads, where its view shows, and that the
// window keeps its native window throughout. The pages come from a real HTTP
// site on 127.0.0.1.

#include <DeferredWebView.h>
#include <LocalSite.h>
#include <NetworkFaults.h>

#include <QFile>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <memory>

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
    return children.size() == 1 ? children.first() : nullptr;
}

} // namespace

class DeferredWebViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // First: nothing of Qt WebEngine may be loaded before it.
    void engineStartsAfterTheFirstPaint();
    void engineWaitsForAPage();
    void failedPageLeavesThePlaceEmpty();

private:
    QString page(const char *path) const { return site_.url(QString::fromLatin1(path)); }

    LocalSite site_;
    RefusingPort refusing_;
};

void DeferredWebViewTest::initTestCase()
{
    site_.server().Get("/status.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body style='background:#303030'>En ligne</body></html>",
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

QTEST_MAIN(DeferredWebViewTest)
#include "tst_deferred_webview.moc"
