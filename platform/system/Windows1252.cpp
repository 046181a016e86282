#include "Windows1252.h"

namespace platform
{
namespace
{

// Our own table: Qt promises only the Unicode forms, Latin-1 and the system's
// code page on every build; other code pages depend on how Qt was built
// (through ICU on Linux distributions), so Windows-1252 may be missing.
//
// Characters of the bytes 0x80 to 0x9F; every other byte stands for the
// character of the same value.
constexpr char16_t HighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

char16_t CharacterOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControlRange[byte - 0x80];
    return byte;
}

} // namespace

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(CharacterOf(static_cast<unsigned char>(bytes[i])));
    return text;
}

} // namespace platform
