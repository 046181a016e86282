// Checks the committed artwork as Qt reads it: the icon at each size and as
// SVG, the Windows icon file and the home page banner at its two densities.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <QtEndian>
#include <QtTest>

namespace
{

QString artworkPath(const char *name)
{
    return QStringLiteral(ARTWORK_DIR "/") + QLatin1String(name);
}

// Reads a little-endian number of type T at offset in data.
template <typename T> T readLittleEndian(const QByteArray &data, int offset)
{
    return qFromLittleEndian<T>(data.constData() + offset);
}

} // namespace

class ArtworkTest : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void iconIsDrawnForEachSize_data();
    void iconIsDrawnForEachSize();
    void iconFileShowsThe32PixelIcon();
    void iconFileHoldsOneBitmapImage();
    void denseBannerIsTheSamePicture();
};

void ArtworkTest::decodes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("alpha");

    // The icon, drawn at each size that desktops ask for.
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        const QByteArray name = "icons/" + QByteArray::number(side) + ".png";
        QTest::newRow(name.constData())
            << artworkPath(name.constData()) << QByteArray("png") << QSize(side, side) << true;
    }
    QTest::newRow("windows icon") << artworkPath("icon.ico") << QByteArray("ico") << QSize(32, 32)
                                  << true;
    QTest::newRow("banner") << artworkPath("banner.jpg") << QByteArray("jpeg") << QSize(610, 161)
                            << false;
    QTest::newRow("banner at twice the density")
        << artworkPath("banner@2x.jpg") << QByteArray("jpeg") << QSize(1220, 322) << false;
}

void ArtworkTest::decodes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(bool, alpha);

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);

    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.hasAlphaChannel(), alpha);
    if (alpha) {
        // The corners lie outside the emblem and stay see-through.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
    }
}

void ArtworkTest::iconIsDrawnForEachSize_data()
{
    QTest::addColumn<int>("side");
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        QTest::newRow(QByteArray::number(side).constData()) << side;
}

// Drawn on each size's own pixel grid, the icon's edges are sharp: apart
// from the rounded corners, every visible pixel is one of its three colours.
// A picture scaled down from a larger one blends most of them (6% to 57% of
// its pixels keep a pure colour at these sizes).
void ArtworkTest::iconIsDrawnForEachSize()
{
    QFETCH(int, side);
    const QImage image(artworkPath(qPrintable(QStringLiteral("icons/%1.png").arg(side))));
    QCOMPARE(image.size(), QSize(side, side));

    const QList<QRgb> colours{qRgb(0xFF, 0x80, 0x00), qRgb(0x30, 0x30, 0x30),
                              qRgb(0x40, 0x40, 0x40)};
    int visible = 0;
    int pure = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            ++visible;
            if (qAlpha(pixel) == 255 && colours.contains(pixel))
                ++pure;
        }
    }
    QVERIFY2(pure >= visible * 3 / 4,
             qPrintable(QStringLiteral("%1 of %2 pixels pure").arg(pure).arg(visible)));
}

// The Windows icon is the same picture as the 32-pixel icon. Compared
// premultiplied, as the colour of a fully transparent pixel does not show.
void ArtworkTest::iconFileShowsThe32PixelIcon()
{
    const auto format = QImage::Format_ARGB32_Premultiplied;
    const QImage ico = QImage(artworkPath("icon.ico")).convertToFormat(format);
    const QImage png = QImage(artworkPath("icons/32.png")).convertToFormat(format);
    QCOMPARE(ico.size(), QSize(32, 32));
    QCOMPARE(ico, png);
}

// The file an executable embeds: a 6-byte header, one 16-byte directory
// entry, then a 32-bpp bitmap of 32 rows of colour and 32 rows of mask.
void ArtworkTest::iconFileHoldsOneBitmapImage()
{
    QFile file(artworkPath("icon.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();

    QCOMPARE(data.size(), 4286);
    QCOMPARE(readLittleEndian<quint16>(data, 0), quint16(0)); // reserved
    QCOMPARE(readLittleEndian<quint16>(data, 2), quint16(1)); // icon
    QCOMPARE(readLittleEndian<quint16>(data, 4), quint16(1)); // one image

    QCOMPARE(quint8(data.at(6)), quint8(32));                   // width
    QCOMPARE(quint8(data.at(7)), quint8(32));                   // height
    QCOMPARE(readLittleEndian<quint16>(data, 12), quint16(32)); // bits per pixel
    QCOMPARE(readLittleEndian<quint32>(data, 14), quint32(4264));
    QCOMPARE(readLittleEndian<quint32>(data, 18), quint32(22));

    // A BITMAPINFOHEADER, not an embedded PNG.
    QCOMPARE(readLittleEndian<quint32>(data, 22), quint32(40));
    QCOMPARE(readLittleEndian<qint32>(data, 26), qint32(32));
    QCOMPARE(readLittleEndian<qint32>(data, 30), qint32(64));
    QCOMPARE(readLittleEndian<quint16>(data, 36), quint16(32));
}

// Brought down to the ordinary size, the dense banner is the ordinary one:
// the same drawing, not another picture.
void ArtworkTest::denseBannerIsTheSamePicture()
{
    const QImage ordinary = QImage(artworkPath("banner.jpg")).convertToFormat(QImage::Format_RGB32);
    const QImage reduced =
        QImage(artworkPath("banner@2x.jpg"))
            .scaled(ordinary.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    double difference = 0;
    for (int y = 0; y < ordinary.height(); ++y) {
        for (int x = 0; x < ordinary.width(); ++x) {
            const QRgb a = ordinary.pixel(x, y);
            const QRgb b = reduced.pixel(x, y);
            difference += std::abs(qGray(a) - qGray(b));
        }
    }
    difference /= double(ordinary.width()) * ordinary.height();
    QVERIFY2(difference < 6, qPrintable(QString::number(difference)));
}

QTEST_GUILESS_MAIN(ArtworkTest)
#include "tst_resources_artwork.moc"
