// The notice in the status page's place, without the web engine: the game
// server's facts it shows come from the network, and any markup in them is
// drawn as given and loads nothing it names.

#include <StatusNotice.h>

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class StatusNoticeTest : public QObject
{
    Q_OBJECT

private slots:
    void detailsLoadNothingTheyName_data();
    void detailsLoadNothingTheyName();
};

namespace
{

constexpr QRgb Green = qRgb(0, 255, 0);

int greenPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == Green ? 1 : 0;
    return count;
}

} // namespace

// An image the details name, as a file or as one of the program's
// resources: the facts' text shows, the image does not.
void StatusNoticeTest::detailsLoadNothingTheyName_data()
{
    QTest::addColumn<QString>("fragment"); // %1: a green image's path
    QTest::newRow("image by file address")
        << QStringLiteral("<img src=\"file://%1\" width=\"60\" height=\"60\">");
    QTest::newRow("image by path") << QStringLiteral("<img src=\"%1\" width=\"60\" height=\"60\">");
    QTest::newRow("cell background")
        << QStringLiteral("<table><tr><td style=\"background-image: url('%1')\" width=\"60\""
                          " height=\"60\">x</td></tr></table>");
}

void StatusNoticeTest::detailsLoadNothingTheyName()
{
    QFETCH(QString, fragment);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString imagePath = folder.filePath(QStringLiteral("green.png"));
    QImage green(60, 60, QImage::Format_RGB32);
    green.fill(Green);
    QVERIFY(green.save(imagePath));

    platform::StatusNotice notice;
    notice.resize(718, 321);
    notice.setDetails(QStringLiteral("<p>En ligne · 1/32 joueurs</p>%1<p>Maëlle</p>")
                          .arg(fragment.arg(imagePath)));
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QVERIFY(notice.detailsText().contains(QStringLiteral("Maëlle")));
    QCOMPARE(greenPixels(notice.grab().toImage()), 0);
}

QTEST_MAIN(StatusNoticeTest)
#include "tst_status_notice.moc"
