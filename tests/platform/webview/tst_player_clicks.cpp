// The player's clicks behind a hand-over to the desktop, with real mouse
// events from the window system on a plain widget: which buttons count, and
// for how long a click does. No web engine: the gate and the clicks are
// Qt Widgets only.

#include <HandOverGate.h>
#include <PlayerClicks.h>

#include <QWidget>
#include <QtTest>

Q_DECLARE_METATYPE(platform::HandOver)

namespace
{

const QUrl Elsewhere(QStringLiteral("https://elsewhere.example/"));

} // namespace

class PlayerClicksTest : public QObject
{
    Q_OBJECT

private slots:
    void buttons_data();
    void buttons();
    void lifetime_data();
    void lifetime();
    void keyAfterTheClick_data();
    void keyAfterTheClick();

private:
    // A shown widget, watched.
    struct Watched {
        Watched()
        {
            widget.resize(100, 100);
            widget.show();
        }
        QWidget widget;
        platform::PlayerClicks clicks{widget};
    };
};

// A window opened with the engine's gesture goes to the desktop on a click
// of the left or the middle button (which opens a link in a new window); the
// right one opens no link.
void PlayerClicksTest::buttons_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<platform::HandOver>("verdict");
    QTest::newRow("left") << Qt::LeftButton << platform::HandOver::Allowed;
    QTest::newRow("middle") << Qt::MiddleButton << platform::HandOver::Allowed;
    QTest::newRow("right") << Qt::RightButton << platform::HandOver::NoPlayerClick;
}

void PlayerClicksTest::buttons()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(platform::HandOver, verdict);
    Watched watched;
    QVERIFY(QTest::qWaitForWindowExposed(&watched.widget));
    QTest::mouseClick(&watched.widget, button);
    QCOMPARE(platform::JudgeHandOver(Elsewhere, true, true, watched.clicks), verdict);
}

// A click counts for 5 s, as long as the web engine lets a click count as
// the user's own (the README says so): one 4 s old still does, one 6 s old
// no longer.
void PlayerClicksTest::lifetime_data()
{
    QTest::addColumn<int>("ageMs");
    QTest::addColumn<platform::HandOver>("verdict");
    QTest::newRow("4 s old") << 4000 << platform::HandOver::Allowed;
    QTest::newRow("6 s old") << 6000 << platform::HandOver::NoPlayerClick;
}

void PlayerClicksTest::lifetime()
{
    QFETCH(int, ageMs);
    QFETCH(platform::HandOver, verdict);
    Watched watched;
    QVERIFY(QTest::qWaitForWindowExposed(&watched.widget));
    QTest::mouseClick(&watched.widget, Qt::LeftButton);
    QTest::qWait(ageMs);
    QCOMPARE(platform::JudgeHandOver(Elsewhere, true, true, watched.clicks), verdict);
}

// A key pressed in the widget ends the use of the click before it: Enter on
// a link, or a key handler of the page's, never opens a window to the
// desktop on a click's account. A key before the click changes nothing.
void PlayerClicksTest::keyAfterTheClick_data()
{
    QTest::addColumn<bool>("keyFirst");
    QTest::addColumn<platform::HandOver>("verdict");
    QTest::newRow("click, then key") << false << platform::HandOver::NoPlayerClick;
    QTest::newRow("key, then click") << true << platform::HandOver::Allowed;
}

void PlayerClicksTest::keyAfterTheClick()
{
    QFETCH(bool, keyFirst);
    QFETCH(platform::HandOver, verdict);
    Watched watched;
    QWidget *inside = new QWidget(&watched.widget);
    inside->setFocusPolicy(Qt::StrongFocus);
    inside->setGeometry(0, 0, 50, 50);
    inside->show();
    QVERIFY(QTest::qWaitForWindowExposed(&watched.widget));
    if (keyFirst)
        QTest::keyClick(inside, Qt::Key_Return);
    QTest::mouseClick(&watched.widget, Qt::LeftButton);
    if (!keyFirst)
        QTest::keyClick(inside, Qt::Key_Return);
    QCOMPARE(platform::JudgeHandOver(Elsewhere, true, true, watched.clicks), verdict);
}

QTEST_MAIN(PlayerClicksTest)
#include "tst_player_clicks.moc"
