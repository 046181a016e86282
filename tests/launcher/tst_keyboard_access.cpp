// The window without a mouse, and as a screen reader sees it: real Tab,
// Enter and Space key presses on the shown window, and Qt's accessibility
// interfaces of its controls.

#include "Application.h"
#include "FormFixture.h"
#include "TabColours.h"

#include <ThrowawayDesktop.h>

#include <QAccessible>
#include <QMessageBox>
#include <QtTest>

namespace
{

// Where the keyboard focus is, by control name; the web view's inner widget
// counts as the view.
QString focusedControl(const Form1 &form)
{
    // Walks up from the focused widget through its parents and stops at the form. The first named
    // widget whose parent or grandparent is the form is returned, so an unnamed inner widget of a
    // control, such as the web view's, resolves to that control's name.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == &form)
            break;
        if (!w->objectName().isEmpty() && w->parentWidget() &&
            (w->parentWidget() == &form || w->parentWidget()->parentWidget() == &form))
            return w->objectName();
    }
    // Empty when nothing has focus, when the form itself has it, or when no named ancestor lies
    // within two levels of the form.
    return QString();
}

// A Tab key press; the web view's page hands the focus on a moment later,
// so the move is waited for.
void pressTab()
{
    // The widget focused before the press is kept so that the wait below ends as soon as focus is
    // anywhere else. The wait gives up after five seconds without failing.
    QWidget *before = QApplication::focusWidget();
    QTest::keyClick(before, Qt::Key_Tab);
    // Whether it moved is what the caller checks.
    static_cast<void>(QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }, 5000));
}

// Goes through the fixture's label lookup, so only label controls can be queried this way. Callers
// other than rolesAndNames use the result without checking it for null.
QAccessibleInterface *accessible(const Form1 &form, const char *name)
{
    return QAccessible::queryAccessibleInterface(label(form, name));
}

} // namespace

// Each test gets a fresh throwaway desktop and a fresh shown window from init. Both are torn down
// in cleanup.
class KeyboardAccess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void focusStartsOnTheFirstTabUnmarked();
    void tabGoesThroughTabsThenTheShownPage_data();
    void tabGoesThroughTabsThenTheShownPage();
    void enterAndSpaceActLikeAClick_data();
    void enterAndSpaceActLikeAClick();
    void focusMarkOnlyWhileFocusedByKeyboard();
    void rolesAndNames_data();
    void rolesAndNames();
    void selectedTabFollowsTheShownPage();
    void pressActionClicks();
    void newsTabSaysWhenNewsIsWaiting();

private:
    std::unique_ptr<testsupport::ThrowawayDesktop> desktop;
    std::unique_ptr<Form1> form;
};

// The desktop is made before the window, and cleanup drops the window first, so the window never
// runs without it.
void KeyboardAccess::init()
{
    // Nothing handles any scheme here: "Jouer" and "Site" answer with a
    // warning, which shows that their procedure ran.
    desktop = std::make_unique<testsupport::ThrowawayDesktop>();
    QVERIFY(desktop->isValid());
    form = std::make_unique<Form1>();
    form->show();
    // Waits for the window to be active, not merely exposed, because every key press here goes to
    // the application's focus widget.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void KeyboardAccess::cleanup()
{
    form.reset();
    desktop.reset();
}

void KeyboardAccess::focusStartsOnTheFirstTabUnmarked()
{
    // At start the first tab holds the focus but draws no mark; the mark is expected only after
    // keyboard navigation.
    QCOMPARE(focusedControl(*form), QStringLiteral("Label1"));
    QVERIFY(!label(*form, "Label1")->showsFocusMark());
}

void KeyboardAccess::tabGoesThroughTabsThenTheShownPage_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("order");
    // Each list is the control focused after each successive Tab press, starting from Label1 with
    // that row's tab shown. The last entry is Label1 again, so the chain is a closed cycle: the
    // tabs, then the controls of the shown page.
    QTest::newRow("home") << "Label1"
                          << QStringList{"Label6", "Label2", "Label3", "Label5", "Label1"};
    QTest::newRow("news") << "Label2" << QStringList{"Label6", "Label2", "Text1", "Label1"};
    QTest::newRow("status") << "Label6"
                            << QStringList{"Label6", "Label2", "WebBrowser1", "Label8", "Label1"};
}

void KeyboardAccess::tabGoesThroughTabsThenTheShownPage()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, order);
    // The click changes the shown page but is expected to leave keyboard focus on Label1, as the
    // next line checks.
    clickLabel(*form, qPrintable(tab));
    QCOMPARE(focusedControl(*form), QStringLiteral("Label1"));
    QStringList visited;
    // One press for each expected entry, so a cycle that is longer or shorter than the list shows
    // up as a mismatch.
    for (int i = 0; i < order.size(); ++i) {
        pressTab();
        visited << focusedControl(*form);
    }
    QCOMPARE(visited, order);
}

void KeyboardAccess::enterAndSpaceActLikeAClick_data()
{
    // With the home page shown, Tab from Label1 visits Label6, Label2, Label3, Label5. So 1 press
    // reaches Status, 2 News, 3 Jouer and 4 Site, and 0 stays on Accueil.
    QTest::addColumn<int>("tabs"); // Tab presses from "Accueil"
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shownPage"); // or "warning" for a message
    QTest::newRow("Status, Enter") << 1 << int(Qt::Key_Return) << "Frame3";
    QTest::newRow("Status, keypad Enter") << 1 << int(Qt::Key_Enter) << "Frame3";
    QTest::newRow("News, Space") << 2 << int(Qt::Key_Space) << "Frame2";
    QTest::newRow("Jouer, Enter") << 3 << int(Qt::Key_Return) << "warning";
    QTest::newRow("Jouer, Space") << 3 << int(Qt::Key_Space) << "warning";
    QTest::newRow("Site, Space") << 4 << int(Qt::Key_Space) << "warning";
    // This row first clicks Status (see below), so Enter on Accueil has a page to switch back
    // from.
    QTest::newRow("Accueil after Status") << 0 << int(Qt::Key_Return) << "Frame1";
}

void KeyboardAccess::enterAndSpaceActLikeAClick()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QString, shownPage);
    if (shownPage == "Frame1")
        clickLabel(*form, "Label6");
    for (int i = 0; i < tabs; ++i)
        pressTab();
    // The name is taken before the key is pressed, so the checks below look at the control that
    // received the key.
    const QString focused = focusedControl(*form);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    // Jouer and Site find no handler in the throwaway desktop, so they answer with a message box
    // owned by the form, and the window must stay open.
    if (shownPage == "warning") {
        QTRY_VERIFY(form->findChild<QMessageBox *>());
        QVERIFY(form->isVisible());
        return;
    }
    // Exactly the expected page among the three is visible.
    for (const char *page : {"Frame1", "Frame2", "Frame3"})
        QCOMPARE(frame(*form, page)->isVisible(), shownPage == page);
    // The activated tab takes the selected colour and keeps its focus mark, since it was reached
    // by keyboard.
    QCOMPARE(label(*form, qPrintable(focused))->backColor(), TabSelectedColor);
    QVERIFY(label(*form, qPrintable(focused))->showsFocusMark());
}

void KeyboardAccess::focusMarkOnlyWhileFocusedByKeyboard()
{
    auto *status = label(*form, "Label6");
    const QImage unfocused = status->grab().toImage();
    // The first Tab from Label1 lands on Label6. The grabs show that the mark changes the picture,
    // and that leaving restores the unmarked picture pixel for pixel.
    pressTab();
    QCOMPARE(QApplication::focusWidget(), status);
    QVERIFY(status->showsFocusMark());
    QVERIFY(status->grab().toImage() != unfocused);
    pressTab();
    QVERIFY(!status->showsFocusMark());
    QCOMPARE(status->grab().toImage(), unfocused);
}

void KeyboardAccess::rolesAndNames_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // The data tag is the control's name, which rolesAndNames passes to the lookup.
    QTest::newRow("Label1") << int(QAccessible::PageTab) << "Accueil";
    QTest::newRow("Label6") << int(QAccessible::PageTab) << "Status";
    QTest::newRow("Label2") << int(QAccessible::PageTab) << "News";
    QTest::newRow("Label3") << int(QAccessible::Button) << "Jouer";
    QTest::newRow("Label5") << int(QAccessible::Button) << "Site";
    QTest::newRow("Label8") << int(QAccessible::Link) << "https://gsp.example";
    QTest::newRow("Label7") << int(QAccessible::StaticText)
                            << "Si vous ne voyez pas le status du serveur, installez Internet "
                               "Explorer ou allez sur";
}

void KeyboardAccess::rolesAndNames()
{
    QFETCH(int, role);
    QFETCH(QString, name);
    QAccessibleInterface *iface = accessible(*form, QTest::currentDataTag());
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // Every row but the static text must be focusable and offer the press action.
    const bool acts = role != QAccessible::StaticText;
    QCOMPARE(bool(iface->state().focusable), acts);
    if (acts)
        QVERIFY(iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
}

void KeyboardAccess::selectedTabFollowsTheShownPage()
{
    // Collects the names of the selected tabs. A tab that is not selectable is listed with a note,
    // so the comparison fails and names that tab.
    const auto selected = [&] {
        QStringList names;
        for (const char *tab : {"Label1", "Label6", "Label2"}) {
            QAccessibleInterface *iface = accessible(*form, tab);
            if (!iface->state().selectable)
                names << QStringLiteral("%1 not selectable").arg(QLatin1String(tab));
            else if (iface->state().selected)
                names << QString::fromLatin1(tab);
        }
        return names;
    };
    // Exactly one tab is selected at a time, and it follows each click.
    QCOMPARE(selected(), QStringList{"Label1"});
    clickLabel(*form, "Label2");
    QCOMPARE(selected(), QStringList{"Label2"});
    clickLabel(*form, "Label6");
    QCOMPARE(selected(), QStringList{"Label6"});
}

void KeyboardAccess::pressActionClicks()
{
    // The press action must do what a click does: show Status's page and give its tab the selected
    // colour.
    accessible(*form, "Label6")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(frame(*form, "Frame3")->isVisible());
    QCOMPARE(label(*form, "Label6")->backColor(), TabSelectedColor);
}

void KeyboardAccess::newsTabSaysWhenNewsIsWaiting()
{
    // Turning on the blink timer stands for waiting news. The description appears with it and is
    // cleared once News is clicked.
    QAccessibleInterface *news = accessible(*form, "Label2");
    QCOMPARE(news->text(QAccessible::Description), QString());
    timer1(*form)->setEnabled(true);
    QCOMPARE(news->text(QAccessible::Description), QStringLiteral("Nouvelles non lues"));
    clickLabel(*form, "Label2");
    QCOMPARE(news->text(QAccessible::Description), QString());
}

// The launcher's application object, so fonts resolve as they do for users.
// Unlike the launcher, which makes the web engine's shared OpenGL context
// only when its view first loads, the test asks Qt for it up front.
int main(int argc, char *argv[])
{
    // The application object is built before qExec. qExec runs each private slot in declaration
    // order, calling init before it and cleanup after it, once per row of its _data slot.
    platform::Application application(argc, argv);
    KeyboardAccess test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_keyboard_access.moc"
