// The status page's view in the window when the status page cannot be
// reached: the form's view puts the launcher's own page in its place (what
// that page says and how it looks is its file's business), with a link that
// tries the same address again, and that page asks nothing of the network.

#include "AppConfig.h"
#include "Application.h"
#include "DeferredWebView.h"
#include "FormFixture.h"

#include <LocalSite.h>
#include <NetworkFaults.h>
#include <PageScript.h>
#include <TemporaryCa.h>

#include <QWebEngineView>
#include <QtTest>

using testsupport::bodyText;
using testsupport::evaluate;

class StatusView : public QObject
{
    Q_OBJECT

private slots:
    void unreachableStatusPageGivesWayToTheLaunchersOwn_data();
    void unreachableStatusPageGivesWayToTheLaunchersOwn();
};

void StatusView::unreachableStatusPageGivesWayToTheLaunchersOwn_data()
{
    QTest::addColumn<bool>("certificateFault");
    QTest::newRow("connection refused") << false;
    QTest::newRow("certificate rejected") << true;
}

void StatusView::unreachableStatusPageGivesWayToTheLaunchersOwn()
{
    QFETCH(bool, certificateFault);
    testsupport::RefusingPort refusing;
    testsupport::TemporaryCa unknownCa;
    testsupport::LocalSite untrusted(&unknownCa);
    QVERIFY(untrusted.start());
    // The status page's own path, on sites that cannot serve it.
    const QString path = QUrl(QString::fromUtf8(app::StatusPageURL)).path();
    const QString url =
        certificateFault ? untrusted.url(path)
                         : QStringLiteral("https://127.0.0.1:%1%2").arg(refusing.port()).arg(path);

    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickLabel(form, "Label6");
    auto *deferred = control<platform::DeferredWebView>(form, "WebBrowser1");
    deferred->setUrl(QUrl(url));
    QTRY_VERIFY_WITH_TIMEOUT(deferred->view(), 30000);
    auto *view = qobject_cast<QWebEngineView *>(deferred->view());
    QVERIFY(view);
    // The launcher's own page is a page that loaded: it takes the place.
    QSignalSpy shown(deferred, &platform::DeferredWebView::pageShown);

    QWebEnginePage &page = *view->page();
    const QString again = QStringLiteral("document.getElementById('reessayer')");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, again + " ? " + again + ".href : ''").toString(), url,
                              30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 10000);
    QVERIFY(!bodyText(page).trimmed().isEmpty());
    // Built in: it asks for nothing from anywhere, not even an icon.
    QCOMPARE(
        evaluate(page, QStringLiteral("performance.getEntriesByType('resource').length")).toInt(),
        0);
}

// The launcher's application object. The test asks Qt for the web engine's
// shared OpenGL context up front, where the launcher makes it when its view
// first loads.
int main(int argc, char *argv[])
{
    platform::Application application(argc, argv);
    StatusView test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_status_view.moc"
