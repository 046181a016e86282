// What the launcher promises, each value stated here once: the addresses a
// community's site serves (the build settings and README say them), and the
// news bound the README gives players, against a real HTTPS site on
// 127.0.0.1. The other tests take these values from the launcher's code.

#include "AppConfig.h"
#include "StartupNews.h"

#include <LocalSite.h>
#include <ScopedEnvironment.h>
#include <TemporaryCa.h>

#include <QtTest>

#include <optional>

using namespace testsupport;

class Promises : public QObject
{
    Q_OBJECT

private slots:
    void addressesOnTheCommunitySite_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("promised");
        const QString site = QStringLiteral("https://") + QString::fromUtf8(app::CommunityHost);
        QTest::newRow("news") << QString::fromUtf8(app::NewsFeedURL) << site + "/feed.txt";
        QTest::newRow("status page")
            << QString::fromUtf8(app::StatusPageURL) << site + "/status.html";
        QTest::newRow("Site, with no path") << QString::fromUtf8(app::CommunitySiteURL) << site;
    }
    void addressesOnTheCommunitySite()
    {
        QFETCH(QString, address);
        QFETCH(QString, promised);
        QCOMPARE(address, promised);
    }

    // News of up to 8 MiB is news; one byte more is not.
    void newsBound_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("news");
        constexpr int EightMiB = 8 << 20;
        QTest::newRow("8 MiB") << EightMiB << true;
        QTest::newRow("8 MiB and one byte") << EightMiB + 1 << false;
    }
    void newsBound()
    {
        QFETCH(int, bytes);
        QFETCH(bool, news);
        const ScopedEnvironment noProxy("http_proxy", std::nullopt);
        const ScopedEnvironment noProxyUpper("HTTP_PROXY", std::nullopt);
        const ScopedEnvironment noAllProxy("all_proxy", std::nullopt);
        TemporaryCa ca;
        QVERIFY(ca.isValid());
        LocalSite probe;
        probe.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("ok", "text/plain");
        });
        LocalSite site(&ca);
        const std::string body(std::size_t(bytes), 'x');
        site.server().Get("/feed.txt", [&body](const httplib::Request &, httplib::Response &res) {
            res.set_content(body, "text/plain; charset=utf-8");
        });
        QVERIFY(probe.start() && site.start());

        const StartupNews fetched =
            fetchStartupNews({probe.url(QStringLiteral("/")).toStdString(),
                              site.url(QStringLiteral("/feed.txt")), ca.caFile(), std::nullopt});
        QVERIFY(fetched.probeAnswered);
        QCOMPARE(fetched.news.succeeded, news);
        QCOMPARE(fetched.news.text.size(), news ? bytes : 0);
    }
};

QTEST_GUILESS_MAIN(Promises)
#include "tst_promises.moc"
