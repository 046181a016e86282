// Body bytes to text: the choice between UTF-8 and Windows-1252 is made on
// the whole body, whatever the sizes of the pieces it arrived in.

#include <BodyBytes.h>
#include <BodyText.h>

#include <QtTest>

#include <limits>

namespace
{
// 1 << 20, that is 1048576; the large rows put their bytes just before or after this offset.
constexpr int MiB = 1 << 20;

// Feeds the bytes in pieces of pieceSize into a body with no size bound, the last piece holding
// what is left: 10 bytes in pieces of 3 go in as 3, 3, 3 and 1. A refused append returns a marker
// that no row expects, so the comparison fails.
QString takeText(const QByteArray &bytes, int pieceSize,
                 std::size_t blockSize = web::BodyBytes::DefaultBlockSize)
{
    web::BodyBytes body(std::numeric_limits<std::size_t>::max(), blockSize);
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        if (!body.append(bytes.constData() + at, static_cast<std::size_t>(std::min<qsizetype>(
                                                     pieceSize, bytes.size() - at))))
            return QStringLiteral("<refused>");
    }
    return web::takeBodyText(body);
}

// Filler of plain ASCII so that what follows it starts at offset.
QByteArray bytesAt(int offset, const QByteArray &bytes)
{
    return QByteArray(offset, 'x') + bytes;
}
QString textAt(int offset, const QString &text)
{
    return QString(offset, u'x') + text;
}
} // namespace

class BodyTextTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesOnceAsAWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("utf-8 e acute") << QByteArray("caf\xC3\xA9") << QStringLiteral("café");
        QTest::newRow("windows-1252 e acute") << QByteArray("caf\xE9") << QStringLiteral("café");
        // Windows-1252 maps 0x80, 0x8A and 0x9F to the euro sign, S caron and Y diaeresis; 0x81
        // has no character there and comes back as U+0081.
        QTest::newRow("windows-1252 0x80 to 0x9F")
            << QByteArray("\x80\x8A\x9F\x81") << QStringLiteral("\u20AC\u0160\u0178\u0081");
        QTest::newRow("latin range") << QByteArray("\xA0\xFF") << QStringLiteral("\u00A0\u00FF");
        // The mark is decoded as U+FEFF and left at the start of the text, not stripped.
        QTest::newRow("byte-order mark kept")
            << QByteArray("\xEF\xBB\xBFnews") << QStringLiteral("\uFEFFnews");
        QTest::newRow("zero bytes and line ends kept")
            << QByteArray("a\0b\r\nc\n ", 8) << QStringView(u"a\0b\r\nc\n ", 8).toString();
        // The valid pair C3 A9 is read as two Windows-1252 characters too, because the lone E9
        // after it makes the whole body fail as UTF-8.
        QTest::newRow("one bad byte makes all of it 1252")
            << QByteArray("\xC3\xA9 \xE9") << QStringLiteral("\u00C3\u00A9 \u00E9");
        // 255 filler bytes put the two-byte sequence across the 256-byte boundary.
        QTest::newRow("utf-8 across the 256-byte read")
            << bytesAt(255, "\xC3\xA9") << textAt(255, QStringLiteral("é"));
        QTest::newRow("4-byte utf-8 across a block")
            << bytesAt(MiB - 2, "\xF0\x9F\x98\x80!")
            << textAt(MiB - 2, QStringLiteral("\U0001F600!"));
        QTest::newRow("bad byte in a later block")
            << bytesAt(MiB + 10, "\xC3\xA9\xE9")
            << textAt(MiB + 10, QStringLiteral("\u00C3\u00A9\u00E9"));
        QTest::newRow("lone continuation bytes across a block")
            << bytesAt(MiB - 3, "\x80\x80\x80\x80\x80")
            << textAt(MiB - 3, QStringLiteral("\u20AC\u20AC\u20AC\u20AC\u20AC"));
    }
    void decodesOnceAsAWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Every row must give the same text whether its bytes arrive in pieces of 1, 3, 256 or
        // 4096.
        for (const int pieceSize : {1, 3, 256, 4096}) {
            // Rows over 4096 bytes run only with pieces of 256 and 4096.
            if (pieceSize < 256 && bytes.size() > 4096)
                continue; // byte by byte adds nothing on the large cases but time
            QCOMPARE(takeText(bytes, pieceSize), text);
        }
        // Blocks of every small size put each sequence across a block's end.
        if (bytes.size() <= 4096) {
            // Block sizes from MinBlockSize up to 11, fed three bytes at a time, so every split
            // point of a short sequence is met.
            for (std::size_t blockSize = web::BodyBytes::MinBlockSize; blockSize < 12; ++blockSize)
                QCOMPARE(takeText(bytes, 3, blockSize), text);
        }
    }

    // The bound refuses the bytes that would take the body past it, whole,
    // and keeps what came before.
    void boundRefusesThePieceThatPassesIt_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<QList<int>>("pieces");
        QTest::addColumn<int>("accepted");
        // A bound of 0 still takes an append of zero bytes.
        QTest::newRow("empty body, bound 0") << 0 << QList<int>{0} << 1;
        QTest::newRow("one byte over 0") << 0 << QList<int>{1} << 0;
        // Pieces that bring the body exactly to 512 are taken, and so is an empty piece after
        // them.
        QTest::newRow("exactly the bound") << 512 << QList<int>{256, 256, 0} << 3;
        // The one-byte piece that would make 513 is refused, and 512 bytes stay.
        QTest::newRow("one byte past it") << 512 << QList<int>{256, 256, 1} << 2;
        // The 256-byte piece is refused whole, not cut down to 100.
        QTest::newRow("a piece larger than the bound") << 100 << QList<int>{256} << 0;
    }
    void boundRefusesThePieceThatPassesIt()
    {
        QFETCH(int, bound);
        QFETCH(QList<int>, pieces);
        QFETCH(int, accepted);
        web::BodyBytes body(static_cast<std::size_t>(bound));
        const QByteArray bytes(1024, 'x');
        std::size_t kept = 0;
        // The first refusal ends the loop, so accepted counts the pieces taken before it and kept
        // sums their sizes.
        for (int i = 0; i < pieces.size(); ++i) {
            const bool taken = body.append(bytes.constData(), std::size_t(pieces[i]));
            QCOMPARE(taken, i < accepted);
            if (!taken)
                break;
            kept += std::size_t(pieces[i]);
        }
        QCOMPARE(body.size(), kept);
        // Refused bytes leave no trace: the text is exactly the kept 'x' bytes.
        QCOMPARE(web::takeBodyText(body), QString(qsizetype(kept), u'x'));
    }
};

QTEST_GUILESS_MAIN(BodyTextTest)
#include "tst_body_text.moc"
