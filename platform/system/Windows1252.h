#pragma once

#include <QByteArray>
#include <QString>

namespace platform
{

// Decodes Windows-1252 text, the 8-bit code page of Western European Windows
// systems. The five bytes that code page leaves unassigned (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the control characters of the same value, as Windows
// itself decodes them, so that no byte is ever lost.
QString DecodeWindows1252(const QByteArray &bytes);

} // namespace platform
