// The form's picture: decoded beside the window's construction and on
// screen from the first paint; the picture for the screen's density.

#include "FormImage.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Tests platform::FormImage by writing small one-colour PNG files into a temporary folder and
// reading back either the decoded image or the colour painted on screen. The first test uses
// decodeForDensity alone to check which file is chosen and at what pixel ratio. The other tests
// drive setPicture and show together: a picture set before show must be painted from the first
// frame, later calls replace it, and an unreadable file leaves the pixmap null. initTestCase must
// create the files before any other test runs.
QImage filled(QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class FormImageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureForDensity_data();
    void pictureForDensity();
    void onScreenFromTheFirstPaint();
    void lastPictureSetBeforeShownWins();
    void pictureChangedWhileShown();
    void unreadablePictureShowsNothing();

private:
    QString path(const QString &name) const { return folder.filePath(name); }
    static QColor shownColour(platform::FormImage &image);

    // Lives for the whole test case, so the files written once by initTestCase stay there for
    // every test.
    QTemporaryDir folder;
};

void FormImageTest::initTestCase()
{
    QVERIFY(folder.isValid());
    QVERIFY(filled({61, 16}, Qt::red).save(path(QStringLiteral("red.png"))));
    // The @2x sibling is blue and twice the size, so a blue result at 122x32 shows that the
    // dense-screen file was the one chosen.
    QVERIFY(filled({122, 32}, Qt::blue).save(path(QStringLiteral("red@2x.png"))));
    QVERIFY(filled({61, 16}, Qt::green).save(path(QStringLiteral("green.png"))));
}

void FormImageTest::pictureForDensity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("pictureRatio");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("ordinary screen") << "red.png" << 1.0 << QSize(61, 16) << 1.0 << QColor(Qt::red);
    QTest::newRow("dense screen, @2x beside")
        << "red.png" << 2.0 << QSize(122, 32) << 2.0 << QColor(Qt::blue);
    QTest::newRow("dense screen, no @2x")
        << "green.png" << 2.0 << QSize(61, 16) << 1.0 << QColor(Qt::green);
    // A missing file gives a null image of size 0x0, so pictureForDensity returns before its ratio
    // and colour checks and the empty QColor is never compared.
    QTest::newRow("missing picture") << "none.png" << 1.0 << QSize(0, 0) << 1.0 << QColor();
}

void FormImageTest::pictureForDensity()
{
    QFETCH(QString, name);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    QFETCH(qreal, pictureRatio);
    QFETCH(QColor, colour);

    const QImage image = platform::FormImage::decodeForDensity(path(name), ratio);
    QCOMPARE(image.size(), pixels);
    if (image.isNull())
        return;
    QCOMPARE(image.devicePixelRatio(), pictureRatio);
    QCOMPARE(image.pixelColor(0, 0), colour);
}

QColor FormImageTest::shownColour(platform::FormImage &image)
{
    // Reads the centre pixel of a grab, which is what was painted, not just the pixmap the widget
    // holds.
    return image.grab().toImage().pixelColor(image.width() / 2, image.height() / 2);
}

void FormImageTest::onScreenFromTheFirstPaint()
{
    platform::FormImage image;
    image.resize(61, 16);
    image.setPicture(path(QStringLiteral("green.png")));
    image.show();
    // Taken when shown: the first paint has it.
    QCOMPARE(image.pixmap().size(), QSize(61, 16));
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    QCOMPARE(shownColour(image), QColor(Qt::green));
}

void FormImageTest::lastPictureSetBeforeShownWins()
{
    platform::FormImage image;
    image.resize(61, 16);
    image.setPicture(path(QStringLiteral("red.png")));
    image.setPicture(path(QStringLiteral("green.png")));
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    QCOMPARE(shownColour(image), QColor(Qt::green));
    QCOMPARE(image.picture(), path(QStringLiteral("green.png")));
}

void FormImageTest::pictureChangedWhileShown()
{
    platform::FormImage image;
    image.resize(61, 16);
    image.setPicture(path(QStringLiteral("red.png")));
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    image.setPicture(path(QStringLiteral("green.png")));
    // There is no wait between setPicture and the grab, so the new picture must already be used by
    // the next paint.
    QCOMPARE(shownColour(image), QColor(Qt::green));
}

void FormImageTest::unreadablePictureShowsNothing()
{
    platform::FormImage image;
    image.setPicture(path(QStringLiteral("none.png")));
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    // Without a readable file, the pixmap stays null after show, and the widget has no size set
    // for this case.
    QVERIFY(image.pixmap().isNull());
}

QTEST_MAIN(FormImageTest)
#include "tst_form_image.moc"
