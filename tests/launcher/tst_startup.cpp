// The startup sequence with its network work on the worker thread, against a
// real probe site and a real HTTPS news site on 127.0.0.1 and a real news
// cache in a temporary folder: what the window and the cache show afterwards,
// and what reached the sites, in which order, with which agent.

#include "Application.h"
#include "FormFixture.h"
#include "StartupDeadline.h"
#include "StartupNetwork.h"
#include "TabColours.h"

#include <LocalSite.h>
#include <NetworkFaults.h>
#include <NewsCache.h>
#include <ScopedEnvironment.h>
#include <TemporaryCa.h>

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

using namespace testsupport;

namespace
{

const QString NoNewsText = QStringLiteral("Les nouvelles n'ont pas pu être chargées.");

// What the sites were asked, in the order the requests arrived.
class RequestLog
{
public:
    void add(const httplib::Request &request)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        entries_ << QString::fromStdString(request.path + ' ' +
                                           request.get_header_value("User-Agent"));
    }
    void clear()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
    }
    QStringList entries() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    QStringList entries_;
};

// Counts the events it receives, and notes whether the news had been served
// by then.
class EventCounter : public QObject
{
public:
    explicit EventCounter(const std::atomic<bool> &newsServed) : newsServed_(newsServed) {}
    int events = 0;
    bool servedBeforeNews = false;
    bool event(QEvent *) override
    {
        ++events;
        servedBeforeNews = !newsServed_.load();
        return true;
    }

private:
    const std::atomic<bool> &newsServed_;
};

std::optional<QByteArray> fileContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

class Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outcomes_data();
    void outcomes();
    void cachedNewsIsNamedNowhere();
    void unchangedNewsIsNotSentTwice();
    void pendingEventsAreServedWhileTheNetworkWorks();
    void deadlineFromTheProcessStart_data();
    void deadlineFromTheProcessStart();
    void networkWorkEndsByTheDeadline_data();
    void networkWorkEndsByTheDeadline();

private:
    // The sites; a fresh news site per test, so each has its own answer.
    void startNewsSite(int status, const QByteArray &body,
                       std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    StartupAddresses addresses(bool probeAnswers) const;
    QString cachePath() const
    {
        return platform::PathText(
            cache::NewsCache(cacheHome_->filePath(QStringLiteral("kestrelfen_launcher")))
                .NewsCachePath());
    }

    // No proxy from the environment stands between the probe and its site.
    std::optional<ScopedEnvironment> noHttpProxy_;
    std::optional<ScopedEnvironment> noHttpProxyUpper_;
    std::optional<ScopedEnvironment> noAllProxy_;
    TemporaryCa ca_;
    LocalSite probeSite_;
    RefusingPort refusingPort_;
    std::unique_ptr<LocalSite> newsSite_;
    RequestLog requests_;
    std::atomic<bool> newsServed_{false};
    std::unique_ptr<QTemporaryDir> cacheHome_;
    std::optional<ScopedEnvironment> cacheHomeVariable_;
};

void Startup::initTestCase()
{
    noHttpProxy_.emplace("http_proxy", std::nullopt);
    noHttpProxyUpper_.emplace("HTTP_PROXY", std::nullopt);
    noAllProxy_.emplace("all_proxy", std::nullopt);
    QVERIFY(ca_.isValid());
    probeSite_.server().Get("/", [this](const httplib::Request &request, httplib::Response &res) {
        requests_.add(request);
        res.set_content("TOLVERN Sandbox\n", "text/plain");
    });
    QVERIFY(probeSite_.start());
}

void Startup::init()
{
    cacheHome_ = std::make_unique<QTemporaryDir>();
    QVERIFY(cacheHome_->isValid());
    cacheHomeVariable_.emplace("XDG_CACHE_HOME", cacheHome_->path().toLocal8Bit());
}

void Startup::cleanup()
{
    newsSite_.reset();
    cacheHomeVariable_.reset();
    cacheHome_.reset();
    requests_.clear();
    newsServed_ = false;
}

void Startup::startNewsSite(int status, const QByteArray &body, std::chrono::milliseconds delay)
{
    newsSite_ = std::make_unique<LocalSite>(&ca_);
    newsSite_->server().Get(
        "/feed.txt",
        [this, status, body, delay](const httplib::Request &request, httplib::Response &res) {
            requests_.add(request);
            // A slow site, for the test that needs the network work to last.
            std::this_thread::sleep_for(delay);
            newsServed_ = true;
            res.status = status;
            res.set_content(body.toStdString(), "text/plain; charset=utf-8");
        });
    QVERIFY(newsSite_->start());
}

StartupAddresses Startup::addresses(bool probeAnswers) const
{
    const QString probe = probeAnswers
                              ? probeSite_.url(QStringLiteral("/"))
                              : QStringLiteral("http://127.0.0.1:%1/").arg(refusingPort_.port());
    // Without the cache: each start asks for the news whole.
    return {probe.toStdString(), newsSite_->url(QStringLiteral("/feed.txt")), ca_.caFile(),
            std::nullopt};
}

void Startup::outcomes_data()
{
    QTest::addColumn<bool>("probeAnswers");
    QTest::addColumn<int>("feedStatus");
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QByteArray>("cacheBefore"); // null: no cache file
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label4");
    QTest::addColumn<bool>("blinks");
    QTest::addColumn<QByteArray>("cacheAfter"); // null: no cache file
    QTest::addColumn<QStringList>("requests");

    const QByteArray news = "Mise à jour 1.0.3 : cartes, stabilité.";
    const QString newsText = QString::fromUtf8(news);
    const QStringList both{QStringLiteral("/ TOLVERN Sandbox Launcher"),
                           QStringLiteral("/feed.txt vb wininet")};

    // Without news the page shows the news kept by the last start, or says
    // there is none.
    QTest::newRow("probe refused, no cache") << false << 200 << news << QByteArray() << NoNewsText
                                             << QString() << false << QByteArray() << QStringList();
    QTest::newRow("probe refused, cache kept")
        << false << 200 << news << QByteArray("old\r\n") << QStringLiteral("old")
        << QStringLiteral("old") << false << QByteArray("old\r\n") << QStringList();
    QTest::newRow("news fetched, no cache")
        << true << 200 << news << QByteArray() << newsText << QString() << true << news + "\r\n"
        << both;
    QTest::newRow("news unchanged") << true << 200 << news << news + "\r\n"
                                    << newsText << newsText << false << news + "\r\n"
                                    << both;
    QTest::newRow("news changed") << true << 200 << news << QByteArray("old\r\n") << newsText
                                  << QStringLiteral("old") << true << news + "\r\n"
                                  << both;
    QTest::newRow("feed answers 404, cache kept")
        << true << 404 << QByteArray("Not found") << QByteArray("old\r\n") << QStringLiteral("old")
        << QStringLiteral("old") << false << QByteArray("old\r\n") << both;
}

// The news kept by the last start waits in a label the form never shows:
// as text, whatever markup it holds, and out of what screen readers are
// told. Only the news page's text box, once shown, holds it for them.
void Startup::cachedNewsIsNamedNowhere()
{
    const QByteArray cached = "<b>Maintenance</b> <img src=\"qrc:/Form1.png\"> ce soir";
    startNewsSite(404, "Not found");
    cache::NewsCache(QFileInfo(cachePath()).path()).EnsureLauncherFolder();
    QFile file(cachePath());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(cached + "\r\n") > 0);
    file.close();

    StartupNetwork network(addresses(true));
    Form1 form;
    form.loadAndShow(network);
    QCOMPARE(label(form, "Label4")->text(), QString::fromUtf8(cached));
    QCOMPARE(control<platform::FormTextBox>(form, "Text1")->text(), QString::fromUtf8(cached));

    // Every interface of the window, depth first, bounded.
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(&form)};
    int seen = 0;
    while (!pending.isEmpty() && seen < 2000) {
        QAccessibleInterface *iface = pending.takeLast();
        ++seen;
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description})
            QVERIFY2(!iface->text(kind).contains(QLatin1String("Maintenance")),
                     qPrintable(iface->text(QAccessible::Name).left(80)));
        if (iface->object() != control<platform::FormTextBox>(form, "Text1"))
            QVERIFY(!iface->text(QAccessible::Value).contains(QLatin1String("Maintenance")));
        for (int i = 0; i < iface->childCount(); ++i)
            if (QAccessibleInterface *child = iface->child(i))
                pending.append(child);
    }
    QVERIFY(seen > 10);
    QVERIFY(seen < 2000);
}

void Startup::outcomes()
{
    QFETCH(bool, probeAnswers);
    QFETCH(int, feedStatus);
    QFETCH(QByteArray, feed);
    QFETCH(QByteArray, cacheBefore);
    QFETCH(QString, text);
    QFETCH(QString, label4);
    QFETCH(bool, blinks);
    QFETCH(QByteArray, cacheAfter);
    QFETCH(QStringList, requests);

    startNewsSite(feedStatus, feed);
    if (!cacheBefore.isNull()) {
        cache::NewsCache(QFileInfo(cachePath()).path()).EnsureLauncherFolder();
        QFile file(cachePath());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(cacheBefore) == cacheBefore.size());
    }

    {
        // As the launcher starts: the probe's proxy asked from before the
        // network work begins.
        const StartupAddresses startup = addresses(probeAnswers);
        StartupNetwork network(startup, std::nullopt, startProbeProxyQuestion(startup.probeUrl));
        Form1 form;
        form.loadAndShow(network);
        QVERIFY(form.isVisible());
        QCOMPARE(control<platform::FormTextBox>(form, "Text1")->text(), text);
        QCOMPARE(label(form, "Label4")->text(), label4);
        QCOMPARE(timer1(form)->isEnabled(), blinks);
    }

    const std::optional<QByteArray> cacheFile = fileContent(cachePath());
    QCOMPARE(cacheFile.has_value(), !cacheAfter.isNull());
    if (cacheFile)
        QCOMPARE(*cacheFile, cacheAfter);
    QCOMPARE(requests_.entries(), requests);
}

// The second start asks for the news only if it changed: the site answers
// 304, the page shows the news kept by the first start, nothing blinks, and
// the cache file is left as it is.
void Startup::unchangedNewsIsNotSentTwice()
{
    const QByteArray news = "Mise à jour 1.0.3 : cartes, stabilité.";
    std::atomic<int> fullAnswers{0};
    std::mutex conditionsMutex;
    QStringList conditions;
    newsSite_ = std::make_unique<LocalSite>(&ca_);
    newsSite_->server().Get(
        "/feed.txt", [&](const httplib::Request &request, httplib::Response &res) {
            {
                const std::lock_guard<std::mutex> lock(conditionsMutex);
                conditions << QString::fromStdString(request.get_header_value("If-None-Match"));
            }
            res.set_header("ETag", "\"news-1\"");
            if (request.get_header_value("If-None-Match") == "\"news-1\"") {
                res.status = 304;
                return;
            }
            ++fullAnswers;
            res.set_content(news.toStdString(), "text/plain; charset=utf-8");
        });
    QVERIFY(newsSite_->start());
    StartupAddresses withCache = addresses(true);
    withCache.newsCache.emplace();

    {
        StartupNetwork network(withCache);
        Form1 form;
        form.loadAndShow(network);
        QCOMPARE(control<platform::FormTextBox>(form, "Text1")->text(), QString::fromUtf8(news));
        QVERIFY(timer1(form)->isEnabled());
    }
    QCOMPARE(fileContent(cachePath()), std::optional<QByteArray>(news + "\r\n"));
    const QFileInfo firstWrite(cachePath());

    {
        StartupNetwork network(withCache);
        Form1 form;
        form.loadAndShow(network);
        QCOMPARE(control<platform::FormTextBox>(form, "Text1")->text(), QString::fromUtf8(news));
        QVERIFY(!timer1(form)->isEnabled());
    }
    QCOMPARE(fullAnswers.load(), 1);
    {
        const std::lock_guard<std::mutex> lock(conditionsMutex);
        QCOMPARE(conditions, (QStringList{QString(), QStringLiteral("\"news-1\"")}));
    }
    // Not written again: the same file, as the first start left it.
    const QFileInfo afterSecond(cachePath());
    QCOMPARE(afterSecond.lastModified(), firstWrite.lastModified());
    QCOMPARE(fileContent(cachePath()), std::optional<QByteArray>(news + "\r\n"));
    newsSite_.reset();
}

void Startup::pendingEventsAreServedWhileTheNetworkWorks()
{
    // A waiting event that the window's thread serves while the worker is
    // still waiting for the news. Any pending event counts as waiting input
    // here (InputWaiting.h says why); that real input is among them is the
    // toolkit's business.
    startNewsSite(200, "Nouvelles", std::chrono::milliseconds(500));
    EventCounter counter(newsServed_);
    QCoreApplication::processEvents();
    StartupNetwork network(addresses(true));
    Form1 form;
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    form.loadAndShow(network);
    QCOMPARE(counter.events, 1);
    QVERIFY(counter.servedBeforeNews);
    QCOMPARE(control<platform::FormTextBox>(form, "Text1")->text(), QStringLiteral("Nouvelles"));
}

void Startup::deadlineFromTheProcessStart_data()
{
    QTest::addColumn<qint64>("processAgeAtMain");  // ms
    QTest::addColumn<qint64>("deadlineAfterMain"); // ms

    // The window's promise: up within 15 s of the start, the network work
    // over one second before.
    QTest::newRow("ordinary start") << qint64(50) << qint64(13950);
    QTest::newRow("slow disk before main") << qint64(5000) << qint64(9000);
    // Never less than 8 s after main: an exec'd launcher, a very slow disk.
    QTest::newRow("exec'd by a process that ran 20 s") << qint64(20000) << qint64(8000);
    QTest::newRow("start read just before main") << qint64(0) << qint64(14000);
    // A clock step (Windows reads the start on the wall clock) stretches nothing.
    QTest::newRow("start in the future") << qint64(-60000) << qint64(14000);
    QTest::newRow("start a day ago") << qint64(86400000) << qint64(8000);
}

void Startup::deadlineFromTheProcessStart()
{
    QFETCH(qint64, processAgeAtMain);
    QFETCH(qint64, deadlineAfterMain);
    const auto mainStart = std::chrono::steady_clock::now();
    const auto deadline =
        startupDeadline(mainStart - std::chrono::milliseconds(processAgeAtMain), mainStart);
    QCOMPARE(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - mainStart).count(),
             deadlineAfterMain);
}

void Startup::networkWorkEndsByTheDeadline_data()
{
    QTest::addColumn<bool>("probeStalls");
    QTest::addColumn<bool>("newsOverHttps");
    QTest::addColumn<bool>("drips"); // else: says nothing at all

    // Each of these, without the deadline, runs into a limit of 5 s or more.
    QTest::newRow("probe never answers") << true << false << false;
    QTest::newRow("news never answers") << false << false << false;
    QTest::newRow("news never answers its TLS handshake") << false << true << false;
    QTest::newRow("news drips") << false << false << true;
}

void Startup::networkWorkEndsByTheDeadline()
{
    QFETCH(bool, probeStalls);
    QFETCH(bool, newsOverHttps);
    QFETCH(bool, drips);
    startNewsSite(200, "Nouvelles");
    RawServer stalling(drips ? dripping(Drip::Body, std::chrono::milliseconds(300))
                             : neverAnswers());
    QVERIFY(stalling.start());
    StartupAddresses addresses = this->addresses(true);
    QString stallingUrl = stalling.url(QStringLiteral("/feed.txt"));
    if (newsOverHttps)
        stallingUrl.replace(QStringLiteral("http:"), QStringLiteral("https:"));
    if (probeStalls)
        addresses.probeUrl = stallingUrl.toStdString();
    else
        addresses.newsUrl = stallingUrl;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    StartupNetwork network(addresses, deadline);
    const StartupNews &outcome = network.outcome();
    // Bounded well below the limits the deadline stands in front of.
    QVERIFY(std::chrono::steady_clock::now() < deadline + std::chrono::seconds(1));
    QCOMPARE(outcome.probeAnswered, !probeStalls);
    QVERIFY(!outcome.news.succeeded);
    const QString said =
        probeStalls ? outcome.notes.join(QLatin1Char('\n')) : outcome.news.errorText;
    QVERIFY2(said.contains(QStringLiteral("timed out")), qPrintable(said));
    QVERIFY(stalling.connections() > 0);
}

// The launcher's own application object, so fonts resolve as they do for users.
int main(int argc, char *argv[])
{
    platform::Application application(argc, argv);
    Startup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
