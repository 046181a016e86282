// The status page from the keyboard: the deferred view between two of the
// form's controls, pages of a real HTTP site on 127.0.0.1 longer than the
// view, and keys (and clicks) given to the focus window as the window system
// gives them. On the X display: the offscreen platform embeds no native
// window, and the view's would stay a window of its own.

#include <DeferredWebView.h>
#include <LocalSite.h>
#include <ThrowawayDesktop.h>
#include <ViewWindow.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace testsupport;

namespace
{

constexpr int PageTimeoutMs = 60000;

// The page's title says which element has the focus, how far the page has
// scrolled, and whether the page has the keyboard: "<id> <scrollY>", then
// " blurred" when it has not; the id is "none" when no element has the
// focus. It is told once the frame after a change is drawn: the focus
// scrolls its element into view in that frame.
const char Reporting[] = R"(<script>
function report() {
  const active = document.activeElement && document.activeElement !== document.body
      ? document.activeElement.id : 'none';
  document.title = active + ' ' + Math.round(window.scrollY)
      + (document.hasFocus() ? '' : ' blurred');
}
const later = () => requestAnimationFrame(() => requestAnimationFrame(report));
for (const type of ['focusin', 'focusout', 'scroll'])
  document.addEventListener(type, later);
for (const type of ['focus', 'blur'])
  window.addEventListener(type, later);
report();
</script>)";

// A corner of the page where a click keeps the focus where it was.
const char ClickPad[] = R"html(<div style="position: fixed; right: 0; bottom: 0; width: 300px;)html"
                        R"html( height: 120px" onmousedown="event.preventDefault()"></div>)html";

QByteArray longPage(const QString &top, const QString &bottom, const QString &script = QString())
{
    return (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>-</title>"
                           "<style>body { margin: 0; background: #303030; color: #fff; }"
                           " p { height: 400px; margin: 0; }</style></head><body>") +
            top + QStringLiteral("<p>Un</p><p>Deux</p><p>Trois</p><p>Quatre</p><p>Cinq</p>") +
            bottom + QString::fromLatin1(Reporting) + script + QStringLiteral("</body></html>"))
        .toUtf8();
}

// The form around the view: a control before it and one after it in the
// tab order.
struct FormLike {
    QWidget window;
    QPushButton *before;
    platform::DeferredWebView *view;
    QPushButton *after;

    FormLike()
    {
        window.setFixedSize(718, 380);
        before = new QPushButton(QStringLiteral("avant"), &window);
        before->setGeometry(0, 0, 100, 30);
        view = new platform::DeferredWebView(&window);
        view->setGeometry(0, 32, 718, 300);
        after = new QPushButton(QStringLiteral("après"), &window);
        after->setGeometry(0, 340, 100, 30);
        QWidget::setTabOrder(before, view);
        QWidget::setTabOrder(view, after);
    }

    // The note that tells the player a link opens the browser on a click.
    bool clickNeededNoteShown() const
    {
        const auto *note =
            view->view() ? viewWindow()->findChild<QLabel *>(QStringLiteral("clickNeededNote"))
                         : nullptr;
        return note && note->isVisible() &&
               note->text() == QStringLiteral("Ce lien s'ouvre dans votre navigateur : cliquez "
                                              "dessus avec la souris.");
    }

    QString title() const { return view->view() ? view->view()->property("title").toString() : ""; }

    platform::ViewWindow *viewWindow() const
    {
        return qobject_cast<platform::ViewWindow *>(view->view()->parentWidget());
    }

    int scrollY() const { return title().section(QLatin1Char(' '), 1, 1).toInt(); }
};

// A key typed on the keyboard: the window system gives it to the focus
// window.
bool type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow *focus = QGuiApplication::focusWindow();
    if (!focus)
        return false;
    QTest::keyClick(focus, key, modifiers);
    return true;
}

} // namespace

class PageKeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabEntersAtAnEndOfThePage_data();
    void tabEntersAtAnEndOfThePage();
    void tabGoesThroughTheLinksAndOut();
    void keysScrollThePage_data();
    void keysScrollThePage();
    void pageWithoutLinksTakesTheFocusItself();
    void ctrlTabLeavesAPageThatKeepsTab();
    void enterFollowsALinkInTheViewOnly();
    void keyAfterAClickHandsNothingOver();
    void clickIntoThePageGivesItTheKeyboardUnframed();

private:
    // Shows the form with the page at path, the focus on the control before
    // the view.
    void open(const char *path);

    LocalSite site_;
    std::unique_ptr<ThrowawayDesktop> desktop_;
    std::unique_ptr<FormLike> form_;
};

void PageKeyboardTest::initTestCase()
{
    const auto serve = [this](const char *path, const QByteArray &body) {
        site_.server().Get(path, [body](const httplib::Request &, httplib::Response &res) {
            res.set_content(body.toStdString(), "text/html");
        });
    };
    serve("/links.html",
          longPage(QStringLiteral("<a id=\"first\" href=\"/next.html\">Premier</a>"),
                   QStringLiteral("<a id=\"last\" href=\"/next.html\">Dernier</a>")));
    serve("/text.html", longPage(QString(), QString()));
    // A page that keeps Tab for itself.
    serve("/trap.html",
          longPage(QStringLiteral("<a id=\"first\" href=\"/next.html\">Premier</a>"), QString(),
                   QStringLiteral("<script>document.addEventListener('keydown',"
                                  " e => { if (e.key == 'Tab') e.preventDefault();"
                                  " });</script>")));
    serve("/opens.html", longPage(QStringLiteral("<a id=\"first\" href=\"/next.html\">Premier</a>"
                                                 "<a id=\"opens\" href=\"/elsewhere\""
                                                 " target=\"_blank\">Ailleurs</a>"),
                                  QString::fromLatin1(ClickPad)));
    serve("/next.html", "<title>next</title><p>Suite</p>");
    QVERIFY(site_.start());
}

void PageKeyboardTest::init()
{
    desktop_ = std::make_unique<ThrowawayDesktop>();
    QVERIFY(desktop_->isValid());
    QVERIFY(desktop_->registerRecorder({QStringLiteral("http")}));
    form_ = std::make_unique<FormLike>();
}

void PageKeyboardTest::cleanup()
{
    form_.reset();
    desktop_.reset();
}

void PageKeyboardTest::open(const char *path)
{
    QSignalSpy shown(form_->view, &platform::DeferredWebView::pageShown);
    form_->view->setUrl(QUrl(site_.url(QString::fromLatin1(path))));
    form_->window.show();
    // As a window manager would.
    form_->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form_->window));
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, PageTimeoutMs);
    QTRY_COMPARE(form_->title(), QStringLiteral("none 0 blurred"));
    form_->before->setFocus(Qt::OtherFocusReason);
}

void PageKeyboardTest::tabEntersAtAnEndOfThePage_data()
{
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("focused");
    QTest::newRow("Tab: the first link") << false << "first";
    QTest::newRow("Shift+Tab: the last link") << true << "last";
}

void PageKeyboardTest::tabEntersAtAnEndOfThePage()
{
    QFETCH(bool, backward);
    QFETCH(QString, focused);
    open("/links.html");
    if (backward)
        form_->after->setFocus(Qt::OtherFocusReason);
    QVERIFY(!form_->viewWindow()->focusFrameShown());

    QVERIFY(backward ? type(Qt::Key_Backtab, Qt::ShiftModifier) : type(Qt::Key_Tab));
    QTRY_VERIFY(form_->title().startsWith(focused + QLatin1Char(' ')));
    QVERIFY(!form_->title().endsWith(QLatin1String("blurred")));
    QVERIFY(form_->view->hasFocus());
    QVERIFY(form_->viewWindow()->focusFrameShown());
}

void PageKeyboardTest::tabGoesThroughTheLinksAndOut()
{
    open("/links.html");
    QVERIFY(type(Qt::Key_Tab));
    QTRY_VERIFY(form_->title().startsWith(QLatin1String("first ")));
    QVERIFY(type(Qt::Key_Tab));
    QTRY_VERIFY(form_->title().startsWith(QLatin1String("last ")));
    QVERIFY(type(Qt::Key_Tab));
    QTRY_VERIFY(form_->after->hasFocus());
    QTRY_VERIFY(form_->title().endsWith(QLatin1String("blurred")));
    QVERIFY(!form_->viewWindow()->focusFrameShown());

    QVERIFY(type(Qt::Key_Backtab, Qt::ShiftModifier));
    QTRY_VERIFY(form_->title().startsWith(QLatin1String("last ")));
    QVERIFY(type(Qt::Key_Backtab, Qt::ShiftModifier));
    QTRY_VERIFY(form_->title().startsWith(QLatin1String("first ")));
    QVERIFY(type(Qt::Key_Backtab, Qt::ShiftModifier));
    QTRY_VERIFY(form_->before->hasFocus());
}

void PageKeyboardTest::keysScrollThePage_data()
{
    // From the top of the page, the first link focused; the page is 2000
    // pixels and some high, the view 300.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("Down") << QList<int>{Qt::Key_Down} << 1 << 150;
    QTest::newRow("PageDown") << QList<int>{Qt::Key_PageDown} << 150 << 300;
    QTest::newRow("Space") << QList<int>{Qt::Key_Space} << 150 << 300;
    QTest::newRow("End") << QList<int>{Qt::Key_End} << 1700 << 1800;
    QTest::newRow("Up after End") << QList<int>{Qt::Key_End, Qt::Key_Up} << 1550 << 1799;
    QTest::newRow("PageUp after End") << QList<int>{Qt::Key_End, Qt::Key_PageUp} << 1400 << 1650;
    QTest::newRow("Home after End") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0 << 0;
}

void PageKeyboardTest::keysScrollThePage()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    open("/links.html");
    QVERIFY(type(Qt::Key_Tab));
    QTRY_COMPARE(form_->title(), QStringLiteral("first 0"));
    int last = 0;
    for (int key : keys) {
        QVERIFY(type(Qt::Key(key)));
        QTRY_VERIFY(form_->scrollY() != last);
        // Until the scroll has come to rest.
        QTRY_VERIFY([&] {
            const int at = form_->scrollY();
            QTest::qWait(200);
            return form_->scrollY() == at;
        }());
        last = form_->scrollY();
    }
    QVERIFY2(last >= lowest && last <= highest, qPrintable(form_->title()));
    QVERIFY(form_->view->hasFocus());
}

void PageKeyboardTest::pageWithoutLinksTakesTheFocusItself()
{
    open("/text.html");
    QVERIFY(type(Qt::Key_Tab));
    QTRY_COMPARE(form_->title(), QStringLiteral("none 0"));
    QVERIFY(form_->view->hasFocus());
    QVERIFY(form_->viewWindow()->focusFrameShown());
    QVERIFY(type(Qt::Key_Down));
    QTRY_VERIFY(form_->scrollY() > 0);
    QVERIFY(type(Qt::Key_Tab));
    QTRY_VERIFY(form_->after->hasFocus());
}

void PageKeyboardTest::ctrlTabLeavesAPageThatKeepsTab()
{
    open("/trap.html");
    QVERIFY(type(Qt::Key_Tab));
    QTRY_VERIFY(form_->title().startsWith(QLatin1String("first ")));
    QVERIFY(type(Qt::Key_Tab));
    QVERIFY(type(Qt::Key_Backtab, Qt::ShiftModifier));
    QVERIFY(type(Qt::Key_Down));
    QTRY_VERIFY(form_->scrollY() > 0);
    QVERIFY(form_->view->hasFocus());

    QVERIFY(type(Qt::Key_Tab, Qt::ControlModifier));
    QTRY_VERIFY(form_->after->hasFocus());
    form_->view->setFocus(Qt::TabFocusReason);
    QVERIFY(type(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier));
    QTRY_VERIFY(form_->before->hasFocus());
}

void PageKeyboardTest::enterFollowsALinkInTheViewOnly()
{
    open("/opens.html");
    QVERIFY(type(Qt::Key_Tab));
    QTRY_VERIFY(form_->title().startsWith(QLatin1String("first ")));
    QVERIFY(type(Qt::Key_Tab));
    QTRY_VERIFY(form_->title().startsWith(QLatin1String("opens ")));

    // A link that opens a window: the view's hand-over gate counts pointer
    // clicks only, so the key opens nothing and the player is told to click.
    QVERIFY(type(Qt::Key_Return));
    QTRY_VERIFY(form_->clickNeededNoteShown());
    QCOMPARE(desktop_->received(), QStringList());
    // A screen reader finds the note beside the page.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form_->viewWindow());
    QVERIFY(window);
    QStringList told;
    for (int i = 0; i < window->childCount(); ++i)
        told << window->child(i)->text(QAccessible::Name);
    QVERIFY2(told.contains(QStringLiteral("Ce lien s'ouvre dans votre navigateur : cliquez dessus "
                                          "avec la souris.")),
             qPrintable(told.join(QLatin1Char('|'))));

    // A link followed in the view.
    QVERIFY(type(Qt::Key_Backtab, Qt::ShiftModifier));
    QTRY_VERIFY(form_->title().startsWith(QLatin1String("first ")));
    QVERIFY(type(Qt::Key_Return));
    QTRY_COMPARE(form_->title(), QStringLiteral("next"));
    QCOMPARE(desktop_->received(), QStringList());
}

// A click into the page that opened nothing (on a spot that keeps the focus
// on the link) does not stand behind a key pressed after it: Enter on a link
// that opens a window hands nothing over.
void PageKeyboardTest::keyAfterAClickHandsNothingOver()
{
    open("/opens.html");
    QVERIFY(type(Qt::Key_Tab));
    QTRY_VERIFY(form_->title().startsWith(QLatin1String("first ")));
    QVERIFY(type(Qt::Key_Tab));
    QTRY_VERIFY(form_->title().startsWith(QLatin1String("opens ")));
    QWindow *page = form_->viewWindow()->windowHandle();
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(550, 250));
    QVERIFY(type(Qt::Key_Return));
    QTRY_VERIFY(form_->clickNeededNoteShown());
    QCOMPARE(desktop_->received(), QStringList());
}

void PageKeyboardTest::clickIntoThePageGivesItTheKeyboardUnframed()
{
    open("/text.html");
    QWindow *page = form_->viewWindow()->windowHandle();
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    QTRY_VERIFY(form_->view->hasFocus());
    QTRY_COMPARE(form_->title(), QStringLiteral("none 0"));
    QVERIFY(!form_->viewWindow()->focusFrameShown());
    QVERIFY(type(Qt::Key_PageDown));
    QTRY_VERIFY(form_->scrollY() > 0);
}

QTEST_MAIN(PageKeyboardTest)
#include "tst_page_keyboard.moc"
