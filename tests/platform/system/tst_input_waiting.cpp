// The waiting-input test with a real GUI application (offscreen platform).

#include <InputWaiting.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QtTest>

class InputWaitingTest : public QObject
{
    Q_OBJECT

private slots:
    void quietQueueHasNoInput()
    {
        QCoreApplication::processEvents();
        platform::InputWaiting inputWaiting;
        QVERIFY(!inputWaiting());
    }

    void aWaitingPostedEventCountsAsInput()
    {
        QObject receiver;
        QCoreApplication::processEvents();
        QCoreApplication::postEvent(&receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}));
        platform::InputWaiting inputWaiting;
        QVERIFY(inputWaiting());
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(InputWaitingTest)
#include "tst_input_waiting.moc"
