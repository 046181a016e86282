#include "Windows1252.h"

namespace web
{
namespace
{

// 0x80 to 0x9F, where Windows-1252 differs from Latin-1. The five unassigned
// bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control character of the
// same value, as Windows itself converts them.
constexpr char16_t HighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

} // namespace

QChar *appendWindows1252(QChar *out, QByteArrayView bytes)
{
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ =
            (value >= 0x80 && value <= 0x9F) ? QChar(HighControlRange[value - 0x80]) : QChar(value);
    }
    return out;
}

} // namespace web
