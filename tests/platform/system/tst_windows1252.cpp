// Checks the Windows-1252 table byte by byte against the system's own
// converter (the C library's iconv, or Windows' code page 1252), which knows
// the 251 assigned bytes of that code page.

#include <Windows1252.h>

#include <QTest>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <optional>

namespace
{

#ifdef _WIN32

// The character Windows gives for one byte of code page 1252; none when the
// conversion fails.
std::optional<char32_t> CharacterBySystem(unsigned char byte)
{
    const char in = static_cast<char>(byte);
    wchar_t out = 0;
    if (MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) != 1)
        return std::nullopt;
    return char32_t(out);
}

#else

// The character the C library gives for one Windows-1252 byte; none when the
// byte is unassigned or the converter is missing.
std::optional<char32_t> CharacterBySystem(unsigned char byte)
{
    iconv_t converter = iconv_open("UTF-32LE", "WINDOWS-1252");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    char *inPointer = &in;
    char *outPointer = reinterpret_cast<char *>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1) || outLeft != 0)
        return std::nullopt;
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

#endif

} // namespace

class TestWindows1252 : public QObject
{
    Q_OBJECT

private slots:
    void eachByte_data()
    {
        QTest::addColumn<int>("byte");
        for (int byte = 0; byte < 256; ++byte)
            QTest::addRow("0x%02X", byte) << byte;
    }

    void eachByte()
    {
        QFETCH(int, byte);
        const QString decoded = platform::DecodeWindows1252(QByteArray(1, char(byte)));
        QCOMPARE(decoded.size(), 1);

        const bool unassigned =
            byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        if (unassigned) {
            // Windows decodes these to the control character of the same value.
            QCOMPARE(decoded.at(0).unicode(), char16_t(byte));
            return;
        }
        const std::optional<char32_t> expected =
            CharacterBySystem(static_cast<unsigned char>(byte));
        if (!expected)
            QSKIP("The system has no Windows-1252 converter");
        QCOMPARE(char32_t(decoded.at(0).unicode()), *expected);
    }

    void wholeText()
    {
        QCOMPARE(platform::DecodeWindows1252("\x80 pour l'\xE9t\xE9, \x93mise \xE0 jour\x94\x85"),
                 QStringLiteral("€ pour l'été, “mise à jour”…"));
        QCOMPARE(platform::DecodeWindows1252(QByteArray()), QString());
        QCOMPARE(platform::DecodeWindows1252(QByteArray("a\0b", 3)),
                 QString::fromUtf16(u"a\0b", 3));
    }
};

QTEST_GUILESS_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
