// The details of the program's own in its page for an unreachable page:
// filled in when the page is shown, and brought up to date in place while it
// shows, without a reload.

#include <SilentWebView.h>

#include <NetworkFaults.h>
#include <PageScript.h>

#include <QTemporaryFile>
#include <QWebEnginePage>
#include <QtTest>

using testsupport::bodyText;
using testsupport::evaluate;

namespace
{

constexpr int LoadMilliseconds = 30000;

const char OwnPage[] = "<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
                       "<title>Indisponible</title></head><body><p id=\"own\">Introuvable</p>"
                       "<section id=\"details\">{{details}}</section></body></html>";

} // namespace

class UnreachableDetailsTest : public QObject
{
    Q_OBJECT

private slots:
    void detailsShowAndFollowUpdates();
};

void UnreachableDetailsTest::detailsShowAndFollowUpdates()
{
    QTemporaryFile ownPage;
    QVERIFY(ownPage.open());
    ownPage.write(QByteArray(OwnPage));
    ownPage.flush();
    platform::SilentWebView view;
    view.setUnreachablePage(ownPage.fileName());
    view.setUnreachableDetails(QStringLiteral("<p>En ligne · 3/16 joueurs</p>"));
    view.resize(718, 330);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Whether the page shows, asked by name as the status view asks it,
    // which does not link the engine.
    const QObject *own = view.findChild<QObject *>(QStringLiteral("unreachablePage"));
    QVERIFY(own);
    QVERIFY(!own->property("covered").toBool());

    testsupport::RefusingPort refusing;
    view.setUrl(QUrl(QStringLiteral("https://127.0.0.1:%1/status.html").arg(refusing.port())));
    QWebEnginePage &page = *view.page();
    QTRY_VERIFY_WITH_TIMEOUT(bodyText(page).contains(QStringLiteral("En ligne · 3/16 joueurs")),
                             LoadMilliseconds);
    QTRY_VERIFY(own->property("covered").toBool());

    // A mark the page would lose if it were loaded again.
    evaluate(page, QStringLiteral("window.mark = 'kept'"));
    view.setUnreachableDetails(QStringLiteral("<table><tr><td>Maëlle</td></tr></table>"));
    QTRY_VERIFY(bodyText(page).contains(QStringLiteral("Maëlle")));
    QVERIFY(!bodyText(page).contains(QStringLiteral("3/16")));
    QCOMPARE(evaluate(page, QStringLiteral("window.mark")).toString(), QStringLiteral("kept"));
    QCOMPARE(view.unreachableDetails(), QStringLiteral("<table><tr><td>Maëlle</td></tr></table>"));
}

QTEST_MAIN(UnreachableDetailsTest)
#include "tst_unreachable_details.moc"
