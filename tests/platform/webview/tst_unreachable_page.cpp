// The status view when its page cannot be had: the real web engine loads
// pages from loopback sites and faults, and the test reads what it shows.

#include <Application.h>
#include <SilentWebView.h>
#include <UnreachablePage.h>

#include <LocalSite.h>
#include <NetworkFaults.h>
#include <PageScript.h>
#include <RawServer.h>
#include <TemporaryCa.h>

#include <QTemporaryFile>
#include <QWebEnginePage>
#include <QtTest>

using namespace std::chrono_literals;

using testsupport::bodyText;
using testsupport::evaluate;

namespace
{

constexpr int LoadSeconds = 30;

const char OwnPage[] = "<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
                       "<title>Indisponible</title></head><body><p id=\"own\">Page introuvable"
                       "</p><a id=\"again\" href=\"{{address}}\">Réessayer</a></body></html>";

bool showsOwnPage(QWebEnginePage &page)
{
    return evaluate(page, QStringLiteral("!!document.getElementById('own')")).toBool();
}

QString againLink(QWebEnginePage &page)
{
    return evaluate(page, QStringLiteral("document.getElementById('again').href")).toString();
}

} // namespace

class UnreachablePageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unreachableAddressesGetTheOwnPage_data();
    void unreachableAddressesGetTheOwnPage();
    void pagesTheSiteSentAreShown_data();
    void pagesTheSiteSentAreShown();
    void nothingReceivedByTheDeadline();
    void aPageStillLoadingAtTheDeadlineIsKept();
    void tryingAgainLoadsThePageOnceItIsThere();
    void theEngineSpeaksFrench();

private:
    void load(const QString &url);

    testsupport::TemporaryCa ca;
    std::unique_ptr<QTemporaryFile> ownPage;
    std::unique_ptr<platform::SilentWebView> view;
};

void UnreachablePageTest::init()
{
    QVERIFY(ca.isValid());
    ownPage = std::make_unique<QTemporaryFile>();
    QVERIFY(ownPage->open());
    ownPage->write(QByteArray(OwnPage));
    ownPage->flush();
    view = std::make_unique<platform::SilentWebView>();
    view->setUnreachablePage(ownPage->fileName());
    view->resize(718, 330);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

void UnreachablePageTest::cleanup()
{
    view.reset();
    ownPage.reset();
}

void UnreachablePageTest::load(const QString &url)
{
    view->setUrl(QUrl(url));
}

void UnreachablePageTest::unreachableAddressesGetTheOwnPage_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("connection refused") << "refused";
    QTest::newRow("certificate rejected") << "certificate";
    QTest::newRow("name not found") << "name";
}

void UnreachablePageTest::unreachableAddressesGetTheOwnPage()
{
    QFETCH(QString, fault);
    testsupport::RefusingPort refusing;
    // The build trusts only the system's authorities: the test's own is
    // unknown to it.
    testsupport::LocalSite untrusted(&ca);
    untrusted.server().Get("/status.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<p>status of the untrusted site</p>", "text/html");
    });
    QVERIFY(untrusted.start());

    QString url;
    if (fault == "refused")
        url = QStringLiteral("https://127.0.0.1:%1/status.html").arg(refusing.port());
    else if (fault == "certificate")
        url = untrusted.url(QStringLiteral("/status.html"));
    else
        url = QStringLiteral("https://status.invalid/status.html");
    load(url);
    QTRY_VERIFY_WITH_TIMEOUT(showsOwnPage(*view->page()), LoadSeconds * 1000);
    QCOMPARE(againLink(*view->page()), url);
    QVERIFY(!bodyText(*view->page()).contains(QStringLiteral("untrusted site")));
}

void UnreachablePageTest::pagesTheSiteSentAreShown_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("200") << 200;
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
    QTest::newRow("503") << 503;
}

void UnreachablePageTest::pagesTheSiteSentAreShown()
{
    QFETCH(int, status);
    testsupport::LocalSite site;
    site.server().Get("/status.html", [status](const httplib::Request &, httplib::Response &res) {
        res.status = status;
        res.set_content("<p>page of the site</p>", "text/html");
    });
    QVERIFY(site.start());
    load(site.url(QStringLiteral("/status.html")));
    QTRY_COMPARE_WITH_TIMEOUT(bodyText(*view->page()).trimmed(), QStringLiteral("page of the site"),
                              LoadSeconds * 1000);
    // Still so once everything has settled.
    QTest::qWait(500);
    QVERIFY(!showsOwnPage(*view->page()));
}

void UnreachablePageTest::nothingReceivedByTheDeadline()
{
    testsupport::RawServer silent(testsupport::neverAnswers());
    QVERIFY(silent.start());
    platform::UnreachablePage quick(*view->page(), 1s);
    quick.setHtml(QString::fromUtf8(OwnPage));
    const QString url = silent.url(QStringLiteral("/status.html"));
    load(url);
    QTRY_VERIFY_WITH_TIMEOUT(showsOwnPage(*view->page()), LoadSeconds * 1000);
    QCOMPARE(againLink(*view->page()), url);
}

void UnreachablePageTest::aPageStillLoadingAtTheDeadlineIsKept()
{
    // The site has sent the start of its page, then nothing more.
    testsupport::RawServer dripping([](testsupport::RawConnection &connection) {
        connection.readRequest();
        connection.write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                         "Content-Length: 100000\r\n\r\n<p>start of the page</p>");
        connection.holdUntilStopped();
    });
    QVERIFY(dripping.start());
    platform::UnreachablePage quick(*view->page(), 1s);
    quick.setHtml(QString::fromUtf8(OwnPage));
    load(dripping.url(QStringLiteral("/status.html")));
    QTRY_COMPARE_WITH_TIMEOUT(bodyText(*view->page()).trimmed(),
                              QStringLiteral("start of the page"), LoadSeconds * 1000);
    QTest::qWait(2500);
    QVERIFY(!showsOwnPage(*view->page()));
    QCOMPARE(bodyText(*view->page()).trimmed(), QStringLiteral("start of the page"));
}

void UnreachablePageTest::tryingAgainLoadsThePageOnceItIsThere()
{
    // A port that refuses now and serves the page later.
    const int port = testsupport::RefusingPort().port();
    const QString url = QStringLiteral("http://127.0.0.1:%1/status.html").arg(port);
    load(url);
    QTRY_VERIFY_WITH_TIMEOUT(showsOwnPage(*view->page()), LoadSeconds * 1000);

    httplib::Server server;
    server.Get("/status.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<p>back again</p>", "text/html");
    });
    QVERIFY(server.bind_to_port("127.0.0.1", port));
    std::thread serving([&] { server.listen_after_bind(); });
    const auto stop = qScopeGuard([&] {
        server.stop();
        serving.join();
    });

    // The link is clicked as a user would, with the mouse.
    const QVariantList box =
        evaluate(*view->page(), QStringLiteral("(function(){var r=document.getElementById('again')"
                                               ".getBoundingClientRect();return [r.left+r.width/2,"
                                               "r.top+r.height/2];})()"))
            .toList();
    QCOMPARE(box.size(), 2);
    QWidget *input = view->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {},
                      QPoint(int(box.at(0).toDouble()), int(box.at(1).toDouble())));
    QTRY_COMPARE_WITH_TIMEOUT(bodyText(*view->page()).trimmed(), QStringLiteral("back again"),
                              LoadSeconds * 1000);
}

void UnreachablePageTest::theEngineSpeaksFrench()
{
    testsupport::LocalSite site;
    QString language;
    site.server().Get("/status.html", [&](const httplib::Request &req, httplib::Response &res) {
        language = QString::fromStdString(req.get_header_value("Accept-Language"));
        res.set_content("<p>ok</p>", "text/html");
    });
    QVERIFY(site.start());
    load(site.url(QStringLiteral("/status.html")));
    QTRY_COMPARE_WITH_TIMEOUT(bodyText(*view->page()).trimmed(), QStringLiteral("ok"),
                              LoadSeconds * 1000);
    QVERIFY2(language.startsWith(QStringLiteral("fr")), qPrintable(language));
    QCOMPARE(evaluate(*view->page(), QStringLiteral("navigator.language")).toString().left(2),
             QStringLiteral("fr"));
}

// The launcher's application object: the locale the engine starts with. The
// test asks Qt for the web engine's shared OpenGL context up front, where the
// launcher makes it when its view first loads.
int main(int argc, char *argv[])
{
    platform::Application application(argc, argv);
    UnreachablePageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_unreachable_page.moc"
