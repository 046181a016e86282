// The status page's view in the window when the status page cannot be
// reached: the launcher's own page, in French and in its colours, with a
// link that tries the same address again.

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
    void unreachableStatusPageIsToldInFrench_data();
    void unreachableStatusPageIsToldInFrench();
};

void StatusView::unreachableStatusPageIsToldInFrench_data()
{
    QTest::addColumn<bool>("certificateFault");
    QTest::newRow("connection refused") << false;
    QTest::newRow("certificate rejected") << true;
}

void StatusView::unreachableStatusPageIsToldInFrench()
{
    QFETCH(bool, certificateFault);
    testsupport::RefusingPort refusing;
    testsupport::TemporaryCa unknownCa;
    testsupport::LocalSite untrusted(&unknownCa);
    QVERIFY(untrusted.start());
    const QString url =
        certificateFault ? untrusted.url(QStringLiteral("/status.html"))
                         : QStringLiteral("https://127.0.0.1:%1/status.html").arg(refusing.port());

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
    QTRY_VERIFY_WITH_TIMEOUT(bodyText(page).contains(QStringLiteral(
                                 "Le status du serveur n'est pas disponible pour le moment.")),
                             30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 10000);
    QCOMPARE(evaluate(page, QStringLiteral("document.documentElement.lang")).toString(),
             QStringLiteral("fr"));
    QCOMPARE(evaluate(page, QStringLiteral("getComputedStyle(document.body).backgroundColor"))
                 .toString(),
             QStringLiteral("rgb(64, 64, 64)"));
    QCOMPARE(evaluate(page, QStringLiteral("document.getElementById('reessayer').textContent"))
                 .toString(),
             QStringLiteral("Réessayer"));
    QCOMPARE(evaluate(page, QStringLiteral("document.getElementById('reessayer').href")).toString(),
             url);
    // Built in: it asks for nothing from anywhere, not even an icon.
    QCOMPARE(
        evaluate(page, QStringLiteral("performance.getEntriesByType('resource').length")).toInt(),
        0);
}

// The launcher's own application object, so the web engine speaks French.
int main(int argc, char *argv[])
{
    platform::Application application(argc, argv);
    StatusView test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_status_view.moc"
