// The status page and the desktop's clipboard and X selection, on a real X
// display: the clipboard and the selection are owned by xclip, another X
// client, as a text editor would own them; the page is clicked, typed at
// and middle-clicked with real events. What the player had copied or
// highlighted elsewhere stays theirs: the page never receives it, and never
// replaces the clipboard. Text the player selects in the page becomes the X
// selection, as in any program; text the page's scripts select never does.

#include <CertificateTrust.h>
#include <SilentWebView.h>

#include <LocalSite.h>
#include <PageScript.h>
#include <TemporaryCa.h>

#include <QProcess>
#include <QSignalSpy>

#include <QtTest>

#include <memory>

using namespace testsupport;

namespace
{

const QString ClipboardText = QStringLiteral("copié dans l'éditeur");
const QString SelectionText = QStringLiteral("surligné ailleurs");

// One X selection ("clipboard" or "primary") owned by an xclip of its own
// for as long as the object lives.
class SelectionOwner
{
public:
    SelectionOwner(const QString &selection, const QString &text)
    {
        xclip_.setProgram(QStringLiteral("xclip"));
        // -quiet keeps xclip in the foreground, serving the selection, so
        // that it ends with this object.
        xclip_.setArguments({"-quiet", "-selection", selection, "-i"});
        xclip_.start();
        if (!xclip_.waitForStarted(5000))
            return;
        xclip_.write(text.toUtf8());
        xclip_.closeWriteChannel();
        started_ = true;
    }
    ~SelectionOwner()
    {
        xclip_.kill();
        xclip_.waitForFinished(5000);
    }
    SelectionOwner(const SelectionOwner &) = delete;
    SelectionOwner &operator=(const SelectionOwner &) = delete;

    bool started() const { return started_; }

private:
    QProcess xclip_;
    bool started_ = false;
};

// What another X client reads from the selection now. The event loop goes
// on meanwhile: when this process owns the selection, it is the one asked.
QString readSelection(const QString &selection)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", selection});
    if (!xclip.waitForStarted(5000))
        return QStringLiteral("<xclip did not start>");
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000)) {
        xclip.kill();
        xclip.waitForFinished(5000);
        return QStringLiteral("<no answer>");
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// Input from the window system itself (XTEST), as the player's mouse makes
// it; true when xdotool did its part.
bool xdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
           xdotool.exitCode() == 0;
}

// A page with a text to select, a text field, and a script that, at every
// click or key, copies and cuts by every means a page has. The title says
// the page is ready once it felt a right click; "copied N" once the N-th
// attempt ran.
QString copyingPage()
{
    return QStringLiteral(
        "<!DOCTYPE html><html><body style=\"margin:0\">"
        "<p id=\"text\" style=\"position:absolute;left:0;top:0;width:600px;height:100px;"
        "font-size:40px;margin:0\">Texte de la page</p>"
        "<textarea id=\"field\" style=\"position:absolute;left:0;top:150px;width:600px;"
        "height:150px\">Champ de la page</textarea>"
        "<script>let attempts = 0;"
        "document.addEventListener('mousedown', (event) => {"
        "  if (event.button == 2 && !attempts) document.title = 'ready'; });"
        "document.addEventListener('copy', (event) => {"
        "  event.clipboardData.setData('text/plain', 'écrit par la page');"
        "  event.preventDefault(); });"
        "function copyAll() {"
        "  const range = document.createRange();"
        "  range.selectNodeContents(document.getElementById('text'));"
        "  getSelection().removeAllRanges(); getSelection().addRange(range);"
        "  document.execCommand('copy');"
        "  field.select(); document.execCommand('cut');"
        "  if (navigator.clipboard) navigator.clipboard.writeText('écrit par la page')"
        "    .catch(() => {});"
        "  document.title = 'copied ' + ++attempts; }"
        "document.addEventListener('click', copyAll);"
        "document.addEventListener('keyup', copyAll);"
        "</script></body></html>");
}

// A page whose whole top is an empty text field; the title tells what the
// field holds after each middle click (the page's own count, then the value).
QString pastingPage()
{
    return QStringLiteral(
        "<!DOCTYPE html><html><body style=\"margin:0\">"
        "<textarea id=\"field\" autofocus style=\"position:absolute;left:0;top:0;width:600px;"
        "height:300px\"></textarea>"
        "<script>let clicks = 0;"
        "document.addEventListener('mousedown', (event) => {"
        "  if (event.button == 2 && !clicks) document.title = 'ready'; });"
        "document.addEventListener('mouseup', (event) => {"
        "  if (event.button == 1) setTimeout(() => {"
        "    document.title = 'middle ' + ++clicks + ':' + field.value; }, 500); });"
        "</script></body></html>");
}

// A page whose scripts select a text of their own choosing at every click,
// key and move of the pointer, as a page that wants it pasted into a
// terminal would; the title counts the times they did.
QString selectingPage()
{
    return QStringLiteral(
        "<!DOCTYPE html><html><body style=\"margin:0\">"
        "<p style=\"position:absolute;left:0;top:0;width:600px;height:100px;font-size:40px;"
        "margin:0\">Texte de la page</p>"
        "<p id=\"chosen\" style=\"position:absolute;left:0;top:200px;font-size:10px;"
        "margin:0\">commande choisie par la page</p>"
        "<script>let selections = 0;"
        "document.addEventListener('mousedown', (event) => {"
        "  if (event.button == 2 && !selections) document.title = 'ready'; });"
        "function selectChosen(event) {"
        "  if ('button' in event && event.button != 0) return;"
        "  const range = document.createRange();"
        "  range.selectNodeContents(chosen);"
        "  getSelection().removeAllRanges(); getSelection().addRange(range);"
        "  document.title = 'selected ' + ++selections; }"
        "for (const type of ['click', 'mouseup', 'mousemove', 'keydown', 'keyup'])"
        "  document.addEventListener(type, selectChosen);"
        "</script></body></html>");
}

// A page with a text for the player to select, and no script but the one
// that says it is ready.
QString plainPage()
{
    return QStringLiteral(
        "<!DOCTYPE html><html><body style=\"margin:0\">"
        "<p style=\"position:absolute;left:0;top:0;width:700px;height:100px;font-size:40px;"
        "margin:0\">Texte choisi par le joueur</p>"
        "<script>document.addEventListener('mousedown', (event) => {"
        "  if (event.button == 2) document.title = 'ready'; });"
        "</script></body></html>");
}

} // namespace

class PageClipboardTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryCa> ca_;
    std::unique_ptr<LocalSite> site_;

    // The view in a window of its own, as in the launcher's, shown and
    // active, with the page at path loaded.
    struct Window {
        QWidget window;
        platform::SilentWebView *view = nullptr;
    };

    std::unique_ptr<Window> openPage(const QString &path)
    {
        auto shown = std::make_unique<Window>();
        shown->view = new platform::SilentWebView(&shown->window,
                                                  platform::trustAuthoritiesOf(ca_->caFile()));
        platform::SilentWebView *view = shown->view;
        shown->window.resize(718, 380);
        view->setGeometry(0, 0, 718, 380);
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->setUrl(QUrl(site_->url(path)));
        shown->window.show();
        // As a window manager would.
        shown->window.activateWindow();
        if (!QTest::qWaitForWindowActive(&shown->window))
            qWarning("the window did not become active");
        if (!loaded.wait(30000) || !loaded.first().first().toBool())
            qWarning("the page %s did not load", qPrintable(path));
        // For a while after it is drawn, the engine drops mouse buttons: the
        // right one is pressed until the page says it felt it.
        for (int i = 0; i < 100 && view->title() != QLatin1String("ready"); ++i) {
            QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, QPoint(100, 50));
            QTest::qWait(200);
        }
        if (view->title() != QLatin1String("ready"))
            qWarning("the page %s never felt a click", qPrintable(path));
        return shown;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display: the X clipboard and selection are what is tested");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(),
                 "xclip is needed to own the selections as another program");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
                 "xdotool is needed for the player's own drags and double clicks");
        ca_ = std::make_unique<TemporaryCa>();
        QVERIFY(ca_->isValid());
        site_ = std::make_unique<LocalSite>(ca_.get());
        const auto serve = [this](const char *path, const QString &html) {
            site_->server().Get(path, [html](const httplib::Request &, httplib::Response &r) {
                r.set_content(html.toStdString(), "text/html; charset=utf-8");
            });
        };
        serve("/copying", copyingPage());
        serve("/pasting", pastingPage());
        serve("/selecting", selectingPage());
        serve("/plain", plainPage());
        QVERIFY(site_->start());
    }

    // Clicks, a mouse selection and the keyboard's copy and cut shortcuts,
    // each giving the page's script a user gesture to copy with.
    void thePageNeverWritesTheClipboard_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("click") << "click";
        QTest::newRow("text selected with the mouse") << "drag";
        QTest::newRow("copy and cut shortcuts") << "keys";
    }

    void thePageNeverWritesTheClipboard()
    {
        QFETCH(QString, gesture);
        const SelectionOwner clipboard(QStringLiteral("clipboard"), ClipboardText);
        const SelectionOwner selection(QStringLiteral("primary"), SelectionText);
        QVERIFY(clipboard.started() && selection.started());
        QTRY_COMPARE_WITH_TIMEOUT(readSelection("clipboard"), ClipboardText, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(readSelection("primary"), SelectionText, 10000);

        const auto shown = openPage(QStringLiteral("/copying"));
        platform::SilentWebView *view = shown->view;
        QWidget *target = view->focusProxy();
        if (gesture == QLatin1String("click")) {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 50));
        } else if (gesture == QLatin1String("drag")) {
            QTest::mousePress(target, Qt::LeftButton, {}, QPoint(5, 50));
            for (int x = 20; x <= 400; x += 20)
                QTest::mouseMove(target, QPoint(x, 50), 10);
            QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(400, 50));
        } else {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 200));
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
        }
        // The page did try, with the player's gesture behind it.
        QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith(QLatin1String("copied")), 20000);
        QTest::qWait(1000);

        QCOMPARE(readSelection("clipboard"), ClipboardText);
    }

    // What the page's scripts select, with the player's click, key or
    // pointer behind them, never becomes the X selection; what the player
    // selects does.
    void theXSelectionHoldsOnlyWhatThePlayerSelected_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("playerSelects");
        QTest::newRow("a click, the page selects") << "/selecting"
                                                   << "click" << false;
        QTest::newRow("the pointer passing, the page selects") << "/selecting"
                                                               << "hover" << false;
        QTest::newRow("a key, the page selects") << "/selecting"
                                                 << "key" << false;
        QTest::newRow("the player drags") << "/plain"
                                          << "drag" << true;
        QTest::newRow("the player double-clicks") << "/plain"
                                                  << "double click" << true;
        QTest::newRow("the player selects all") << "/plain"
                                                << "select all" << true;
    }

    void theXSelectionHoldsOnlyWhatThePlayerSelected()
    {
        QFETCH(QString, path);
        QFETCH(QString, gesture);
        QFETCH(bool, playerSelects);
        const SelectionOwner selection(QStringLiteral("primary"), SelectionText);
        QVERIFY(selection.started());
        QTRY_COMPARE_WITH_TIMEOUT(readSelection("primary"), SelectionText, 10000);

        const auto shown = openPage(path);
        platform::SilentWebView *view = shown->view;
        QWidget *target = view->focusProxy();
        evaluate(*view->page(), QStringLiteral("getSelection().removeAllRanges();"
                                               "document.title = 'gesture'"));
        QTRY_COMPARE(view->title(), QStringLiteral("gesture"));
        if (gesture == QLatin1String("click")) {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 50));
        } else if (gesture == QLatin1String("hover")) {
            for (int x = 20; x <= 400; x += 20)
                QTest::mouseMove(target, QPoint(x, 50), 10);
        } else if (gesture == QLatin1String("key")) {
            QTest::keyClick(target, Qt::Key_B);
        } else if (gesture == QLatin1String("drag")) {
            // The window system's own events, as the player's hand makes them.
            const QString window = QString::number(shown->window.winId());
            QVERIFY(xdotool({"mousemove", "--window", window, "5", "25"}));
            QTest::qWait(100);
            QVERIFY(xdotool({"mousedown", "1"}));
            QTest::qWait(100);
            for (int x = 40; x <= 400; x += 40) {
                QVERIFY(xdotool({"mousemove", "--window", window, QString::number(x), "25"}));
                QTest::qWait(30);
            }
            QVERIFY(xdotool({"mouseup", "1"}));
        } else if (gesture == QLatin1String("double click")) {
            const QString window = QString::number(shown->window.winId());
            QVERIFY(xdotool({"mousemove", "--window", window, "30", "50", "click", "--repeat", "2",
                             "--delay", "80", "1"}));
        } else {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 50));
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        }

        if (playerSelects) {
            // A part of the player's text, at least a word of it.
            QTRY_VERIFY_WITH_TIMEOUT(readSelection("primary") != SelectionText, 10000);
            const QString selected = readSelection("primary").trimmed();
            QVERIFY2(selected.size() >= 5, qPrintable(selected));
            QVERIFY2(QStringLiteral("Texte choisi par le joueur").contains(selected),
                     qPrintable(selected));
            return;
        }
        // The page did select, with the player's gesture behind it.
        QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith(QLatin1String("selected")), 20000);
        QCOMPARE(evaluate(*view->page(), QStringLiteral("getSelection().toString()")).toString(),
                 QStringLiteral("commande choisie par la page"));
        QTest::qWait(1000);
        // Either nothing was written, and the other program's text is still
        // there, or what was written was given up at once.
        const QString primary = readSelection("primary");
        QVERIFY2(primary == SelectionText || primary.isEmpty(), qPrintable(primary));
    }

    // A middle click into the page's field pastes nothing: what the player
    // highlighted in another program is not the page's.
    void aMiddleClickPastesNothingIntoThePage()
    {
        const SelectionOwner selection(QStringLiteral("primary"), SelectionText);
        const SelectionOwner clipboard(QStringLiteral("clipboard"), ClipboardText);
        QVERIFY(selection.started() && clipboard.started());
        QTRY_COMPARE_WITH_TIMEOUT(readSelection("primary"), SelectionText, 10000);

        const auto shown = openPage(QStringLiteral("/pasting"));
        platform::SilentWebView *view = shown->view;
        QTest::mouseClick(view->focusProxy(), Qt::MiddleButton, {}, QPoint(100, 100));
        QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith(QLatin1String("middle 1:")), 20000);
        QCOMPARE(view->title(), QStringLiteral("middle 1:"));
        QCOMPARE(evaluate(*view->page(), QStringLiteral("field.value")).toString(), QString());
        QCOMPARE(readSelection("primary"), SelectionText);
    }
};

QTEST_MAIN(PageClipboardTest)
#include "tst_page_clipboard.moc"
