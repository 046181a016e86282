#pragma once

// Windows-1252, the 8-bit code page of Western European Windows systems.
// Written out here because Qt's own codecs need not include it.

#include <QByteArrayView>
#include <QChar>

namespace web
{

// Writes one character per byte of bytes at out and returns the end.
QChar *appendWindows1252(QChar *out, QByteArrayView bytes);

} // namespace web
