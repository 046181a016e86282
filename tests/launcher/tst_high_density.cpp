// The window on a screen of twice the density: the test runs with
// QT_SCALE_FACTOR=2 (set by its environment). The window is drawn with twice
// the pixels each way, every control in proportion, and the banner from its
// large picture rather than enlarged from the small one.

#include "Application.h"
#include "FormFixture.h"

#include <QPainter>
#include <QtTest>

namespace
{

// Sum of the absolute Laplacian over the grey levels: how much fine detail
// (sharp edges) a picture holds.
double detail(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 1; y < grey.height() - 1; ++y) {
        const uchar *above = grey.constScanLine(y - 1);
        const uchar *row = grey.constScanLine(y);
        const uchar *below = grey.constScanLine(y + 1);
        for (int x = 1; x < grey.width() - 1; ++x)
            sum += std::abs(4 * row[x] - row[x - 1] - row[x + 1] - above[x] - below[x]);
    }
    return sum;
}

// Mean difference per channel, 0 to 255, of two pictures of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

class HighDensity : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowHasTwiceThePixels();
    void controlsInProportion();
    void bannerDrawnFromTheLargePicture();

private:
    // The window as drawn for a screen of ordinary density.
    QImage atScaleOne();

    std::unique_ptr<Form1> form;
};

void HighDensity::init()
{
    form = std::make_unique<Form1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->devicePixelRatioF(), 2.0);
}

void HighDensity::cleanup()
{
    form.reset();
}

QImage HighDensity::atScaleOne()
{
    QImage image(form->size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    form->render(&image);
    return image;
}

void HighDensity::windowHasTwiceThePixels()
{
    QCOMPARE(form->size(), QSize(718, 380));
    const QPixmap shot = form->grab();
    QCOMPARE(shot.devicePixelRatio(), 2.0);
    QCOMPARE(shot.size(), QSize(1436, 760));
}

void HighDensity::controlsInProportion()
{
    // Brought back to ordinary size, the dense window looks like the
    // ordinary one: nothing moved, nothing grew or shrank.
    const QImage dense = form->grab().toImage();
    const QImage reduced =
        dense.scaled(form->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference = meanDifference(reduced, atScaleOne());
    QVERIFY2(difference < 4, qPrintable(QString::number(difference)));
}

void HighDensity::bannerDrawnFromTheLargePicture()
{
    auto *image = control<QLabel>(*form, "Image1");
    QCOMPARE(image->pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(image->pixmap().size(), QSize(1220, 322));

    // The banner as shown, against what the ordinary picture enlarged to
    // the same pixels would give: the dense one holds more fine detail.
    const QRect banner(image->mapTo(form.get(), QPoint(0, 0)), image->size());
    const QImage dense = form->grab(banner).toImage();
    const QImage enlarged =
        QImage(QStringLiteral(":/banner.jpg"))
            .scaled(dense.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sharp = detail(dense);
    const double blurred = detail(enlarged);
    QVERIFY2(sharp > 1.15 * blurred,
             qPrintable(QStringLiteral("detail %1 against %2").arg(sharp).arg(blurred)));
}

// The launcher's application object, so fonts resolve as they do for users.
// Unlike the launcher, which makes the web engine's shared OpenGL context
// only when its view first loads, the test asks Qt for it up front.
int main(int argc, char *argv[])
{
    platform::Application application(argc, argv);
    HighDensity test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_high_density.moc"
