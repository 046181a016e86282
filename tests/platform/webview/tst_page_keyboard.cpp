// The status page from the keyboard: the deferred view between two of the
// form's controls, a page of a real HTTP site on 127.0.0.1 with two links
// and more text than the view shows, and keys typed into the focus window
// as the window system delivers them.

#include <DeferredWebView.h>
#include <LocalSite.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

using namespace testsupport;

namespace
{

constexpr int PageTimeoutMs = 60000;

// The page's title says which element has the focus and how far it has
// scrolled: "<id> <scrollY>"; "none" when nothing in it has the focus.
const char LongPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>loading</title>
<style>body { margin: 0; background: #303030; color: #fff; } p { height: 400px; margin: 0; }</style>
</head><body>
<a id="first" href="/next.html">Premier lien</a>
<p>Un</p><p>Deux</p><p>Trois</p><p>Quatre</p><p>Cinq</p>
<a id="last" href="/next.html">Dernier lien</a>
<script>
function report() {
  const active = document.activeElement && document.activeElement !== document.body
      ? document.activeElement.id : 'none';
  document.title = active + ' ' + Math.round(window.scrollY) + (document.hasFocus() ? '' : ' blurred');
}
// Told once the frame after the change is drawn: the focus scrolls its
// element into view in that frame.
const later = () => requestAnimationFrame(() => requestAnimationFrame(report));
for (const type of ['focusin', 'focusout', 'scroll'])
  document.addEventListener(type, later);
for (const type of ['focus', 'blur'])
  window.addEventListener(type, later);
report();
document.addEventListener('keydown', e => { window.keys = (window.keys||'') + e.key + ','; });
</script></body></html>)";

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
};

QString title(const platform::DeferredWebView &view)
{
    return view.view() ? view.view()->property("title").toString() : QString();
}

void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow *focus = QGuiApplication::focusWindow();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

} // namespace

class PageKeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabGoesThroughThePage();

private:
    LocalSite site_;
};

void PageKeyboardTest::initTestCase()
{
    site_.server().Get("/long.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(LongPage, "text/html");
    });
    site_.server().Get("/next.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<title>next</title><p>Suite</p>", "text/html");
    });
    QVERIFY(site_.start());
}

void PageKeyboardTest::tabGoesThroughThePage()
{
    FormLike form;
    QSignalSpy shown(form.view, &platform::DeferredWebView::pageShown);
    form.view->setUrl(QUrl(site_.url(QStringLiteral("/long.html"))));
    form.window.show();
    form.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, PageTimeoutMs);
    QTRY_COMPARE(title(*form.view), QStringLiteral("none 0 blurred"));
    form.before->setFocus(Qt::OtherFocusReason);

    typeKey(Qt::Key_Tab);
    QTRY_COMPARE(title(*form.view), QStringLiteral("first 0"));
    QTest::qWait(qEnvironmentVariableIntValue("PK_WAIT"));
    typeKey(Qt::Key_Down);
    for (int i = 0; i < 20; ++i) { QTest::qWait(100); if (i % 5 == 0) qDebug() << i << title(*form.view); }
    QTRY_VERIFY(title(*form.view) != QStringLiteral("first 0"));
    qDebug() << title(*form.view);
    typeKey(Qt::Key_Tab);
    QTRY_VERIFY(title(*form.view).startsWith(QStringLiteral("last ")));
    typeKey(Qt::Key_Tab);
    QTRY_VERIFY(form.after->hasFocus());
    QTRY_VERIFY(QGuiApplication::focusWindow() == form.window.windowHandle());
    typeKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(title(*form.view).startsWith(QStringLiteral("last ")));
    typeKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(title(*form.view).startsWith(QStringLiteral("first ")));
    typeKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(form.before->hasFocus());
}

QTEST_MAIN(PageKeyboardTest)
#include "tst_page_keyboard.moc"
