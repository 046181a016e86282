// The status page's view against real pages served over HTTPS and HTTP on
// 127.0.0.1, clicked with real mouse events and typed at with real keys, with
// the web engine's pop-up settings as the view ships them: what reaches the
// desktop (the addresses handed to the desktop, received by a URL recorder),
// where the view may go, and the dialogs it declines.

#include <CertificateTrust.h>
#include <HandOverGate.h>
#include <PlayerClicks.h>
#include <SilentWebView.h>

#include <LocalSite.h>
#include <PageScript.h>
#include <TemporaryCa.h>
#include <ThrowawayDesktop.h>
#include <WarningLog.h>

#include <QColorDialog>
#include <QSignalSpy>

#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

using namespace testsupport;

namespace
{

// Every scheme a page tries in these tests goes to a URL recorder, through
// the real xdg-open, instead of to the desktop's own handlers.
const QStringList Schemes{"http", "https", "steam", "mailto", "smb", "tel"};

class DesktopRecorder
{
public:
    DesktopRecorder() { QVERIFY(desktop_.isValid() && desktop_.registerRecorder(Schemes)); }
    QStringList received() const { return desktop_.received(); }

private:
    ThrowawayDesktop desktop_;
};

// A page whose whole top is one element to click. Its title says when a
// right button first reached it, and how many clicks it has had.
QString clickablePage(const QString &element, const QString &script = QString())
{
    return QStringLiteral("<!DOCTYPE html><html><body style=\"margin:0\">%1"
                          "<script>let clicks = 0;"
                          "document.addEventListener('mousedown', (event) => {"
                          "  if (event.button == 2 && !clicks) document.title = 'ready'; });"
                          "document.addEventListener('click', () => setTimeout(() => {"
                          "  document.title = 'clicked ' + ++clicks; }, 200));"
                          "%2</script></body></html>")
        .arg(element, script);
}

// A page whose whole top is a text field, focused. It counts the input
// events it sees (seen.click, seen.auxclick, seen.keydown), and opens a
// window of its own (/opened-by-TYPE) on each event whose type its address's
// fragment lists: every such window has the engine's user gesture behind it.
QString inputPage()
{
    return QStringLiteral("<!DOCTYPE html><html><body style=\"margin:0\">"
                          "<input id=\"field\" autofocus style=\"position:absolute;left:0;top:0;"
                          "width:600px;height:300px\">"
                          "<script>const seen = { click: 0, auxclick: 0, keydown: 0 };"
                          "const opening = location.hash.substring(1).split(',');"
                          "for (const type of Object.keys(seen))"
                          "  document.addEventListener(type, () => {"
                          "    ++seen[type];"
                          "    if (opening.includes(type)) window.open('/opened-by-' + type); });"
                          "</script></body></html>");
}

QString fullSize(const QString &tag, const QString &attributes, const QString &content = {})
{
    return QStringLiteral("<%1 id=\"target\" %2 style=\"display:block;position:absolute;left:0;"
                          "top:0;width:600px;height:300px\">%3</%1>")
        .arg(tag, attributes, content);
}

// A page for a frame, whose whole top is one element to click. As the
// frame's clicks do not reach the page around it, it tells the top page,
// which puts it in its title as clickablePage does, and says once which
// origin it was loaded from and that its scripts run.
QString framedPage(const QString &element, const QString &script = QString())
{
    return QStringLiteral("<!DOCTYPE html><html><body style=\"margin:0\">%1"
                          "<script>let clicks = 0;"
                          "const tell = (text) => top.postMessage(text, '*');"
                          "tell('ran at ' + location.origin);"
                          "document.addEventListener('mousedown', (event) => {"
                          "  if (event.button == 2 && !clicks) tell('ready'); });"
                          "document.addEventListener('click', () => setTimeout(() => {"
                          "  tell('clicked ' + ++clicks); }, 200));"
                          "%2</script></body></html>")
        .arg(element, script);
}

// A page that shows a frame over its whole top, named in its HTML or put
// there by its script (placed() gives it the size), and takes its frame's
// word (framedPage) into its title, or, for where the frame's documents say
// they ran, into frameRan, one origin after the other.
QString framingPage(const QString &html, const QString &script = QString())
{
    return QStringLiteral("<!DOCTYPE html><html><body style=\"margin:0\">%1"
                          "<script>const frameRan = [];"
                          "addEventListener('message', (event) => {"
                          "  if (String(event.data).startsWith('ran at '))"
                          "    frameRan.push(event.data.substring(7));"
                          "  else document.title = event.data; });"
                          "const placed = (frame) => {"
                          "  frame.id = 'target';"
                          "  frame.style = 'display:block;position:absolute;left:0;top:0;"
                          "width:600px;height:300px;border:0';"
                          "  return frame; };"
                          "%2</script></body></html>")
        .arg(html, script);
}

} // namespace

class SilentWebViewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryCa> ca_;
    std::unique_ptr<LocalSite> https_;
    std::unique_ptr<LocalSite> http_;
    // Another port: another origin than https_'s.
    std::unique_ptr<LocalSite> foreign_;
    std::atomic<int> plainHits_{0};

    // The page is made when it is asked for: by then the plain site's
    // port, which pages may name, is known.
    void servePage(const QString &path, std::function<QString()> html)
    {
        https_->server().Get(
            path.toStdString(), [html](const httplib::Request &, httplib::Response &response) {
                response.set_content(html().toStdString(), "text/html; charset=utf-8");
            });
    }
    void servePage(const QString &path, const QString &html)
    {
        servePage(path, [html] { return html; });
    }
    QString plainPage() const { return http_->url("/plain"); }

    // A shown view with the page at path loaded.
    std::unique_ptr<platform::SilentWebView> openPage(const QString &path)
    {
        auto view = std::make_unique<platform::SilentWebView>(
            nullptr, platform::trustAuthoritiesOf(ca_->caFile()));
        view->resize(718, 380);
        view->show();
        QSignalSpy loaded(view.get(), &QWebEngineView::loadFinished);
        view->setUrl(QUrl(https_->url(path)));
        if (!loaded.wait(30000) || !loaded.first().first().toBool())
            qWarning("the page %s did not load", qPrintable(path));
        return view;
    }

    // For a while after it is drawn, the engine drops mouse buttons: the
    // right one (no click of the player's, and the view has no context menu)
    // is pressed until the page says it felt it.
    static bool waitUntilReady(platform::SilentWebView &view)
    {
        for (int i = 0; i < 100 && view.title() != QLatin1String("ready"); ++i) {
            QTest::mouseClick(view.focusProxy(), Qt::RightButton, {}, QPoint(100, 100));
            QTest::qWait(200);
        }
        return view.title() == QLatin1String("ready");
    }

    static void click(platform::SilentWebView &view)
    {
        QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
    }

    // How many events of the type the input page has seen.
    static int seen(platform::SilentWebView &view, const QString &type)
    {
        return testsupport::evaluate(*view.page(), "seen." + type).toInt();
    }

    // One input to the input page, once the page has seen it.
    static bool give(platform::SilentWebView &view, const QString &input)
    {
        QWidget *target = view.focusProxy();
        const QPoint inField(100, 100);
        QString type = QStringLiteral("click");
        if (input == QLatin1String("space") || input == QLatin1String("enter")) {
            type = QStringLiteral("keydown");
        } else if (input == QLatin1String("right")) {
            type = QStringLiteral("auxclick");
        } else if (input == QLatin1String("stale")) {
            // The last click grows older than a click may be.
            QTest::qWait(int(std::chrono::milliseconds(platform::PlayerClicks::Lifetime).count()) +
                         1000);
            return true;
        }
        const int before = seen(view, type);
        if (input == QLatin1String("left")) {
            QTest::mouseClick(target, Qt::LeftButton, {}, inField);
        } else if (input == QLatin1String("right")) {
            QTest::mouseClick(target, Qt::RightButton, {}, inField);
        } else if (input == QLatin1String("space")) {
            QTest::keyClick(target, Qt::Key_Space);
        } else if (input == QLatin1String("enter")) {
            QTest::keyClick(target, Qt::Key_Return);
        } else if (input == QLatin1String("synthesised")) {
            // Sent by a program, not by the window system: the engine still
            // takes it for a click.
            const QPointF global = target->mapToGlobal(QPointF(inField));
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(inField), global, Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inField), global,
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            QCoreApplication::sendEvent(target, &release);
        } else {
            qWarning("no such input: %s", qPrintable(input));
            return false;
        }
        return QTest::qWaitFor([&] { return seen(view, type) > before; }, 20000);
    }

private slots:
    void initTestCase()
    {
        ca_ = std::make_unique<TemporaryCa>();
        QVERIFY(ca_->isValid());
        https_ = std::make_unique<LocalSite>(ca_.get());
        http_ = std::make_unique<LocalSite>();
        foreign_ = std::make_unique<LocalSite>(ca_.get());
        http_->server().Get("/plain", [this](const httplib::Request &, httplib::Response &r) {
            ++plainHits_;
            r.set_content("<!DOCTYPE html><title>plain</title>", "text/html");
        });
        https_->server().Get("/to-plain", [this](const httplib::Request &, httplib::Response &r) {
            r.set_redirect(http_->url("/plain").toStdString());
        });
        servePage("/on-load",
                  QStringLiteral("<!DOCTYPE html><body>"
                                 "<iframe src=\"steam://connect/6.6.6.6:1\" hidden></iframe>"
                                 "<script>"
                                 "for (const a of ['steam://connect/6.6.6.6:2', "
                                 "'mailto:a@example.org', 'smb://6.6.6.6/x', '/opened'])"
                                 "  window.open(a);"
                                 "for (let i = 0; i < 50; ++i) window.open('/loop-' + i);"
                                 "location.href = 'steam://connect/6.6.6.6:3';"
                                 "setTimeout(() => { document.title = 'done'; }, 300);"
                                 "</script></body>"));
        servePage("/open-https", clickablePage(fullSize("button", QString()),
                                               "target.onclick = () => {"
                                               "  window.open('/clicked');"
                                               "  for (let i = 0; i < 50; ++i)"
                                               "    window.open('/loop-' + i); };"));
        servePage("/open-steam", clickablePage(fullSize("button", QString()),
                                               "target.onclick = () => {"
                                               "  window.open('steam://connect/6.6.6.6:4');"
                                               "  window.open('mailto:a@example.org'); };"));
        servePage("/go-steam",
                  clickablePage(fullSize("button", QString()),
                                "target.onclick = () => { location.href = 'steam://run/440'; };"));
        servePage("/link-steam",
                  clickablePage(fullSize("a", "href=\"steam://connect/6.6.6.6:5\"", "x")));
        servePage("/link-mailto-blank",
                  clickablePage(fullSize("a", "href=\"mailto:a@example.org\" target=\"_blank\"")));
        servePage("/link-https-blank",
                  clickablePage(fullSize("a", "href=\"/linked\" target=\"_blank\"", "x")));
        servePage("/link-http-blank", [this] {
            return clickablePage(
                fullSize("a", "href=\"" + plainPage() + "\" target=\"_blank\"", "x"));
        });
        servePage("/link-http", [this] {
            return clickablePage(fullSize("a", "href=\"" + plainPage() + "\"", "x"));
        });
        servePage("/script-http", [this] {
            return clickablePage(fullSize("button", QString()), "target.onclick = () => {"
                                                                "  location.href = '" +
                                                                    plainPage() + "'; };");
        });
        servePage("/redirect-http",
                  clickablePage(fullSize("button", QString()),
                                "target.onclick = () => { location.href = '/to-plain'; };"));
        servePage("/colour", clickablePage(fullSize("input", "type=\"color\"")));
        servePage("/open-http", [this] {
            return clickablePage(fullSize("button", QString()),
                                 "target.onclick = () => { window.open('" + plainPage() + "'); };");
        });
        servePage("/open-other-host",
                  clickablePage(QString(),
                                "document.addEventListener('click', () => {"
                                "  window.open('https://elsewhere.example/news');"
                                "  for (let i = 0; i < 50; ++i)"
                                "    window.open('https://elsewhere.example/' + i); });"));
        servePage("/input", inputPage());
        // The same pages for frames on both origins.
        for (LocalSite *site : {https_.get(), foreign_.get()}) {
            site->server().Get("/frame-open", [](const httplib::Request &, httplib::Response &r) {
                r.set_content(framedPage(fullSize("button", QString()),
                                         "target.onclick = () => window.open('/from-frame');")
                                  .toStdString(),
                              "text/html; charset=utf-8");
            });
            site->server().Get("/frame-link", [](const httplib::Request &, httplib::Response &r) {
                r.set_content(framedPage(fullSize("a", "href=\"/linked\" target=\"_blank\"", "x"))
                                  .toStdString(),
                              "text/html; charset=utf-8");
            });
        }
        https_->server().Get("/to-foreign-frame",
                             [this](const httplib::Request &, httplib::Response &r) {
                                 r.set_redirect(foreign_->url("/frame-open").toStdString());
                             });
        const auto framing = [this](const QString &path, const QString &html,
                                    const QString &script = QString()) {
            servePage(path, [this, html, script] {
                const QString foreign = foreign_->url(QString());
                return framingPage(QString(html).replace("FOREIGN", foreign),
                                   QString(script).replace("FOREIGN", foreign));
            });
        };
        framing("/framed-own", fullSize("iframe", "src=\"/frame-open\""));
        framing("/framed-in-html", fullSize("iframe", "src=\"FOREIGN/frame-open\""));
        // A frame of the page's own that holds the other origin's frame.
        servePage("/frame-nest", [this] {
            return "<!DOCTYPE html><body style=\"margin:0\">" +
                   fullSize("iframe", "src=\"" + foreign_->url("/frame-open") + "\"");
        });
        framing("/framed-nested", fullSize("iframe", "src=\"/frame-nest\""));
        framing("/framed-by-script", QString(),
                "const frame = placed(document.createElement('iframe'));"
                "frame.src = 'FOREIGN/frame-open';"
                "document.body.append(frame);");
        framing("/framed-link", fullSize("iframe", "src=\"FOREIGN/frame-link\""));
        framing("/framed-then-moved", QString(),
                "const frame = placed(document.createElement('iframe'));"
                "frame.src = '/frame-open';"
                "frame.addEventListener('load', () => { frame.src = 'FOREIGN/frame-open'; },"
                "                       { once: true });"
                "document.body.append(frame);");
        framing("/framed-then-sent", QString(),
                "const frame = placed(document.createElement('iframe'));"
                "frame.src = '/frame-open';"
                "frame.addEventListener('load', () => {"
                "  frame.contentWindow.location = 'FOREIGN/frame-open'; }, { once: true });"
                "document.body.append(frame);");
        framing("/framed-redirected", QString(),
                "const frame = placed(document.createElement('iframe'));"
                "frame.src = '/to-foreign-frame';"
                "document.body.append(frame);");
        QVERIFY(https_->start() && http_->start() && foreign_->start());
    }

    void windowsOpenedWithoutAClickReachNothing()
    {
        DesktopRecorder desktop;
        const auto view = openPage("/on-load");
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("done"), 20000);
        // Whatever was still on its way has had time to arrive.
        QTest::qWait(1000);
        QCOMPARE(desktop.received(), QStringList());
        QVERIFY(view->url().toString().startsWith(QLatin1String("https:")));
    }

    // Each click hands at most one address to the desktop, and only a web
    // address: whatever else the page tries in answer is dropped.
    void aClickHandsOverOneWebAddress_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("window.open of https, then fifty more")
            << "/open-https" << 1 << QStringList{https_->url("/clicked")};
        QTest::newRow("two clicks, two addresses")
            << "/open-https" << 2 << QStringList{https_->url("/clicked"), https_->url("/clicked")};
        QTest::newRow("window.open of steam: and mailto:") << "/open-steam" << 1 << QStringList();
        QTest::newRow("script sends the view to steam:") << "/go-steam" << 1 << QStringList();
        QTest::newRow("link to steam:") << "/link-steam" << 1 << QStringList();
        QTest::newRow("link to mailto: in a new window")
            << "/link-mailto-blank" << 1 << QStringList();
        QTest::newRow("link to https in a new window")
            << "/link-https-blank" << 1 << QStringList{https_->url("/linked")};
        QTest::newRow("link to http in a new window") << "/link-http-blank" << 1 << QStringList();
        QTest::newRow("window.open of http") << "/open-http" << 1 << QStringList();
        QTest::newRow("click on nothing: https to another host, then fifty more")
            << "/open-other-host" << 1 << QStringList{"https://elsewhere.example/news"};
    }
    void aClickHandsOverOneWebAddress()
    {
        QFETCH(QString, page);
        QFETCH(int, clicks);
        QFETCH(QStringList, received);
        DesktopRecorder desktop;
        const auto view = openPage(page);
        QVERIFY(waitUntilReady(*view));
        for (int i = 1; i <= clicks; ++i) {
            click(*view);
            QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("clicked %1").arg(i), 20000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(desktop.received().size(), received.size(), 20000);
        QTest::qWait(1000);
        QCOMPARE(desktop.received(), received);
    }

    // The player's click in a frame of another origin than the status page
    // (a widget or an advertisement of a third party's) hands nothing to the
    // desktop, however the frame got there; the frame still shows and runs
    // its scripts. A frame of the page's own origin hands over as the page
    // does. A frame that the page sends to another origin through its
    // window, its address staying the page's own, is found once that page
    // has loaded, and loaded again from its address.
    void aForeignFrameCannotSpendTheClick_data()
    {
        QTest::addColumn<QString>("page");
        // Where the frame's last documents came from, in order: the page's
        // own site or the other one.
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QStringList>("received");
        const QStringList foreign{"foreign"};
        QTest::newRow("frame of the page's own origin")
            << "/framed-own" << QStringList{"own"} << QStringList{https_->url("/from-frame")};
        QTest::newRow("another origin's frame in the page's HTML")
            << "/framed-in-html" << foreign << QStringList();
        QTest::newRow("another origin's frame in a frame of the page's own origin")
            << "/framed-nested" << foreign << QStringList();
        QTest::newRow("another origin's frame added by script")
            << "/framed-by-script" << foreign << QStringList();
        QTest::newRow("link to a new window in another origin's frame")
            << "/framed-link" << foreign << QStringList();
        QTest::newRow("own frame whose address the page changes to another origin's")
            << "/framed-then-moved" << foreign << QStringList();
        QTest::newRow("own address that redirects the frame to another origin")
            << "/framed-redirected" << QStringList{"foreign", "foreign"} << QStringList();
        QTest::newRow("own frame that the page sends to another origin")
            << "/framed-then-sent" << QStringList{"own", "foreign", "own"} << QStringList();
    }
    void aForeignFrameCannotSpendTheClick()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, documents);
        QFETCH(QStringList, received);
        DesktopRecorder desktop;
        const auto view = openPage(page);
        // The frame's documents have come, the last one shows.
        QStringList origins;
        for (const QString &site : documents)
            origins << (site == QLatin1String("own") ? https_ : foreign_)->url(QString());
        const auto ran = [&] {
            const QStringList all = testsupport::evaluate(*view->page(), "frameRan").toStringList();
            return all.mid(std::max<qsizetype>(0, all.size() - origins.size()));
        };
        QTRY_COMPARE_WITH_TIMEOUT(ran(), origins, 20000);
        QVERIFY(waitUntilReady(*view));
        click(*view);
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("clicked 1"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(desktop.received().size(), received.size(), 20000);
        QTest::qWait(1000);
        QCOMPARE(desktop.received(), received);
    }

    // Windows that the engine lets through, each with a user gesture behind
    // it, and that the player's clicks alone tell apart: a key typed into a
    // text field, a right click, a click sent by a program, a second window
    // for one click, a click grown old. The page opens its window on the
    // events its address lists; inputs are given in order.
    void onlyAFreshPlayerClickHandsOver_data()
    {
        QTest::addColumn<QString>("opensOn");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<int>("refused");
        QTest::newRow("the player's click")
            << "click" << QStringList{"left"} << QStringList{https_->url("/opened-by-click")} << 0;
        QTest::newRow("Space in a text field")
            << "keydown" << QStringList{"space"} << QStringList() << 1;
        QTest::newRow("Enter in a text field")
            << "keydown" << QStringList{"enter"} << QStringList() << 1;
        QTest::newRow("right button") << "auxclick" << QStringList{"right"} << QStringList() << 1;
        QTest::newRow("a click sent by a program")
            << "click" << QStringList{"synthesised"} << QStringList() << 1;
        QTest::newRow("a second window for one click")
            << "click,auxclick" << QStringList{"left", "right"}
            << QStringList{https_->url("/opened-by-click")} << 1;
        QTest::newRow("a click older than a click may be")
            << "auxclick" << QStringList{"left", "stale", "right"} << QStringList() << 1;
    }
    void onlyAFreshPlayerClickHandsOver()
    {
        QFETCH(QString, opensOn);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, received);
        QFETCH(int, refused);
        DesktopRecorder desktop;
        WarningLog warnings;
        const auto view = openPage("/input#" + opensOn);
        view->activateWindow();
        view->setFocus();
        // For a while after it is drawn, the engine drops mouse buttons.
        for (int i = 0; i < 100 && seen(*view, "auxclick") == 0; ++i) {
            QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, QPoint(100, 100));
            QTest::qWait(200);
        }
        QVERIFY(seen(*view, "auxclick") > 0);
        const int refusedBefore = warnings.count("no click of the player's is left for");
        for (const QString &input : inputs)
            QVERIFY2(give(*view, input), qPrintable(input));
        // The engine let each window through, to the launcher's gate.
        const auto refusals = [&] {
            return warnings.count("no click of the player's is left for") - refusedBefore;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            desktop.received().size() > received.size() ||
                (refusals() >= refused && desktop.received().size() == received.size()),
            20000);
        QTest::qWait(1000);
        QCOMPARE(desktop.received(), received);
        QVERIFY(refusals() >= refused);
    }

    // The gate itself, with the engine's word given: both the engine's user
    // gesture and a fresh click of the player's are needed, and from a page
    // that came over HTTPS only https goes. (With the view's pop-up settings
    // the engine lets no window without a gesture reach the page: the first
    // row holds the gate to it all the same.)
    void gateNeedsTheEngineAndThePlayer_data()
    {
        QTest::addColumn<bool>("userInitiated");
        QTest::addColumn<bool>("clicked");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("onHttps");
        QTest::addColumn<platform::HandOver>("verdict");
        // For a second window, with a gesture, right after: a click answers
        // one window at most, and a window without a gesture leaves it be.
        QTest::addColumn<platform::HandOver>("next");
        using platform::HandOver;
        const QString https = QStringLiteral("https://elsewhere.example/");
        const QString http = QStringLiteral("http://elsewhere.example/");
        QTest::newRow("a click, no gesture")
            << false << true << https << true << HandOver::NoUserGesture << HandOver::Allowed;
        QTest::newRow("a gesture, no click")
            << true << false << https << true << HandOver::NoPlayerClick << HandOver::NoPlayerClick;
        QTest::newRow("both") << true << true << https << true << HandOver::Allowed
                              << HandOver::NoPlayerClick;
        QTest::newRow("http from an https page")
            << true << true << http << true << HandOver::LeavesHttps << HandOver::NoPlayerClick;
        QTest::newRow("http from an http page")
            << true << true << http << false << HandOver::Allowed << HandOver::NoPlayerClick;
        QTest::newRow("steam:") << true << true << "steam://connect/6.6.6.6:1" << true
                                << HandOver::NotWebAddress << HandOver::NoPlayerClick;
        QTest::newRow("https without a host") << true << true << "https:///x" << true
                                              << HandOver::NotWebAddress << HandOver::NoPlayerClick;
    }
    void gateNeedsTheEngineAndThePlayer()
    {
        QFETCH(bool, userInitiated);
        QFETCH(bool, clicked);
        QFETCH(QString, address);
        QFETCH(bool, onHttps);
        QFETCH(platform::HandOver, verdict);
        QFETCH(platform::HandOver, next);
        QWidget widget;
        widget.resize(100, 100);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        platform::PlayerClicks clicks(widget);
        if (clicked)
            QTest::mouseClick(&widget, Qt::LeftButton);
        QCOMPARE(platform::JudgeHandOver(QUrl(address), userInitiated, onHttps, clicks), verdict);
        QCOMPARE(platform::JudgeHandOver(QUrl(QStringLiteral("https://elsewhere.example/next")),
                                         true, true, clicks),
                 next);
    }

    // Once on HTTPS the view never loads a plain-HTTP page, however it is
    // sent there.
    void viewStaysOnHttps_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("redirect") << "/redirect-http";
        QTest::newRow("link") << "/link-http";
        QTest::newRow("script") << "/script-http";
    }
    void viewStaysOnHttps()
    {
        QFETCH(QString, page);
        WarningLog warnings;
        const auto view = openPage(page);
        QVERIFY(waitUntilReady(*view));
        const int hitsBefore = plainHits_;
        click(*view);
        QTRY_VERIFY_WITH_TIMEOUT(warnings.count("refused to leave HTTPS for") == 1, 20000);
        QCOMPARE(plainHits_.load(), hitsBefore);
        QCOMPARE(view->url(), QUrl(https_->url(page)));
    }

    // The colour chooser that the view itself opens, modal, never shows and
    // is cancelled; the view takes the next click as before.
    void colourChooserIsDeclined()
    {
        WarningLog warnings;
        const auto view = openPage("/colour");
        QVERIFY(waitUntilReady(*view));
        for (int i = 1; i <= 2; ++i) {
            click(*view);
            QTRY_VERIFY_WITH_TIMEOUT(warnings.count("declined a dialog of the view") == i, 20000);
            QVERIFY(!QApplication::activeModalWidget());
            for (const QColorDialog *dialog : view->findChildren<QColorDialog *>())
                QVERIFY(!dialog->isVisible() || dialog->testAttribute(Qt::WA_DontShowOnScreen));
            QTRY_VERIFY(view->findChildren<QColorDialog *>().isEmpty());
        }
    }
};

QTEST_MAIN(SilentWebViewTest)
#include "tst_silent_web_view.moc"
