// Tab clicks and the news indicator blink, driven by real mouse clicks and
// real timer ticks on the shown window.

#include "Application.h"
#include "FormFixture.h"
#include "TabColours.h"

#include <QRandomGenerator>
#include <QtTest>

namespace
{

// Tab label and page of each tab, keyed by the letter used in the tables.
struct Tab {
    // Object names of the tab's label and of the page it shows.
    const char *label;
    const char *frame;
};
Tab tabFor(QChar letter)
{
    // Any letter other than 'A' or 'N' gives the Status tab, so 'S' and unknown letters map the
    // same way.
    switch (letter.toLatin1()) {
    case 'A':
        return {"Label1", "Frame1"};
    case 'N':
        return {"Label2", "Frame2"};
    default:
        return {"Label6", "Frame3"};
    }
}

// Exactly the selected tab's page is visible and exactly its label is orange;
// the others are grey, but for the News tab, which may also be red while its
// blink runs.
void verifySelected(const Form1 &form, QChar letter)
{
    // All three tabs are checked, not only the selected one, so a second visible page or a stray
    // orange label is caught.
    for (QChar other : {QChar('A'), QChar('N'), QChar('S')}) {
        const Tab tab = tabFor(other);
        const bool isSelected = other == letter;
        QCOMPARE(frame(form, tab.frame)->isVisible(), isSelected);
        const uint colour = label(form, tab.label)->backColor();
        if (isSelected)
            QCOMPARE(colour, TabSelectedColor);
        else if (other == 'N' && timer1(form)->isEnabled())
            QVERIFY2(colour == TabIdleColor || colour == BlinkColor,
                     qPrintable(QString::number(colour)));
        else
            QCOMPARE(colour, TabIdleColor);
    }
}

void tick(const Form1 &form)
{
    // Emits the timer's timeout signal at once, standing for one tick without waiting for the real
    // interval. It fails the test if the signal cannot be invoked.
    QVERIFY(QMetaObject::invokeMethod(timer1(form), "timeout"));
}

} // namespace

class PageSwitching : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickSequences_data();
    void clickSequences();
    void manyRandomClicks();
    void newsClickStopsTheBlink();
    void blinkStateTable_data();
    void blinkStateTable();
    void blinkRunsOnRealTicks();

private:
    std::unique_ptr<Form1> form;
};

void PageSwitching::init()
{
    form = std::make_unique<Form1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void PageSwitching::cleanup()
{
    form.reset();
}

void PageSwitching::clickSequences_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QChar>("selected");

    // With no clicks, the home tab is selected as the window opens.
    QTest::newRow("none") << "" << QChar('A');
    QTest::newRow("news") << "N" << QChar('N');
    QTest::newRow("status") << "S" << QChar('S');
    QTest::newRow("home again") << "A" << QChar('A');
    // Clicking the tab that is already selected keeps it selected.
    QTest::newRow("news twice") << "NN" << QChar('N');
    QTest::newRow("status then home") << "SA" << QChar('A');
    QTest::newRow("news then status") << "NS" << QChar('S');
    QTest::newRow("round trip") << "SNAS" << QChar('S');
    QTest::newRow("all then news") << "ASNAN" << QChar('N');
}

void PageSwitching::clickSequences()
{
    QFETCH(QString, clicks);
    QFETCH(QChar, selected);
    for (QChar letter : clicks)
        clickLabel(*form, tabFor(letter).label);
    verifySelected(*form, selected);
    // Clicks alone never start the blink.
    QVERIFY(!timer1(*form)->isEnabled());
}

void PageSwitching::manyRandomClicks()
{
    // The fixed seed makes the 300 steps the same on every run, so a failure can be replayed.
    QRandomGenerator random(20261213);
    const QString letters = QStringLiteral("ANS");
    timer1(*form)->setEnabled(true);
    bool newsOpened = false;
    for (int i = 0; i < 300; ++i) {
        // bounded(3) picks index 0 to 2 of "ANS". bounded(4) == 0 holds about one step in four,
        // and that step gets a tick before its click.
        const QChar letter = letters.at(random.bounded(3));
        if (random.bounded(4) == 0)
            tick(*form);
        clickLabel(*form, tabFor(letter).label);
        // Latches once News is first clicked. The check below then expects the timer off for good,
        // and on until then.
        newsOpened = newsOpened || letter == 'N';
        verifySelected(*form, letter);
        // Once the news page was opened, the blink never comes back.
        QCOMPARE(timer1(*form)->isEnabled(), !newsOpened);
    }
}

void PageSwitching::newsClickStopsTheBlink()
{
    // One tick on the idle News tab turns it to the blink colour.
    timer1(*form)->setEnabled(true);
    tick(*form);
    QCOMPARE(label(*form, "Label2")->backColor(), BlinkColor);
    clickLabel(*form, "Label2");
    QVERIFY(!timer1(*form)->isEnabled());
    // Clicking News stops the blink and selects it. Leaving it afterwards gives idle grey, and the
    // blink does not restart.
    QCOMPARE(label(*form, "Label2")->backColor(), TabSelectedColor);
    clickLabel(*form, "Label1");
    QCOMPARE(label(*form, "Label2")->backColor(), TabIdleColor);
    QVERIFY(!timer1(*form)->isEnabled());
}

void PageSwitching::blinkStateTable_data()
{
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<uint>("colourBefore");
    QTest::addColumn<QString>("event"); // "tick" or the letter of a tab click
    QTest::addColumn<bool>("enabledAfter");
    QTest::addColumn<uint>("colourAfter");

    // A tick swaps idle and blink colour. A click on another tab turns a blinking News grey but
    // keeps the timer on. A click on News turns the timer off and makes the tab orange from any
    // state.
    QTest::newRow("enabled grey, tick") << true << TabIdleColor << "tick" << true << BlinkColor;
    QTest::newRow("enabled red, tick") << true << BlinkColor << "tick" << true << TabIdleColor;
    QTest::newRow("enabled red, home") << true << BlinkColor << "A" << true << TabIdleColor;
    QTest::newRow("enabled red, status") << true << BlinkColor << "S" << true << TabIdleColor;
    QTest::newRow("enabled grey, home") << true << TabIdleColor << "A" << true << TabIdleColor;
    QTest::newRow("enabled grey, news") << true << TabIdleColor << "N" << false << TabSelectedColor;
    QTest::newRow("enabled red, news") << true << BlinkColor << "N" << false << TabSelectedColor;
    QTest::newRow("disabled grey, news")
        << false << TabIdleColor << "N" << false << TabSelectedColor;
    QTest::newRow("disabled orange, status")
        << false << TabSelectedColor << "S" << false << TabIdleColor;
    QTest::newRow("disabled orange, news")
        << false << TabSelectedColor << "N" << false << TabSelectedColor;
    QTest::newRow("disabled grey, home") << false << TabIdleColor << "A" << false << TabIdleColor;
    // A tick changes neither orange nor a colour that is none of the three, such as 0x123456.
    QTest::newRow("orange, tick") << true << TabSelectedColor << "tick" << true << TabSelectedColor;
    QTest::newRow("other colour, tick") << true << 0x123456u << "tick" << true << 0x123456u;
}

void PageSwitching::blinkStateTable()
{
    QFETCH(bool, enabledBefore);
    QFETCH(uint, colourBefore);
    QFETCH(QString, event);
    QFETCH(bool, enabledAfter);
    QFETCH(uint, colourAfter);

    // The state before the event is set directly, bypassing clicks, so each row starts from
    // exactly its columns.
    timer1(*form)->setEnabled(enabledBefore);
    label(*form, "Label2")->setBackColor(colourBefore);
    if (event == "tick")
        tick(*form);
    else
        clickLabel(*form, tabFor(event.at(0)).label);
    QCOMPARE(timer1(*form)->isEnabled(), enabledAfter);
    QCOMPARE(label(*form, "Label2")->backColor(), colourAfter);
}

void PageSwitching::blinkRunsOnRealTicks()
{
    auto *news = label(*form, "Label2");
    timer1(*form)->setEnabled(true);
    // Uses the real timer. Each wait allows up to 2 seconds for the next colour, and the three
    // waits prove at least two swaps, so the interval must stay well under that.
    QTRY_COMPARE_WITH_TIMEOUT(news->backColor(), BlinkColor, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(news->backColor(), TabIdleColor, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(news->backColor(), BlinkColor, 2000);
    clickLabel(*form, "Label2");
    QCOMPARE(news->backColor(), TabSelectedColor);
}

// The launcher's own application object, so fonts resolve as they do for users.
int main(int argc, char *argv[])
{
    // Only this file's fixture has no desktop; its tests need no URL handler.
    platform::Application application(argc, argv);
    PageSwitching test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_page_switching.moc"
