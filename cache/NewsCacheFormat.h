#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace cache
{

// The bytes of a news cache file holding the text: the text in UTF-8, then
// one CR LF.
QByteArray EncodeNewsCacheFile(const QString &text);

// The largest cache file that news of at most newsBytes bytes can give. The
// news text has at most one UTF-16 unit per byte of the news (both of its
// decodings give that), UTF-8 takes at most 3 bytes per unit, and CR LF ends
// the file.
qint64 LargestNewsCacheFile(std::size_t newsBytes);

// The text held by a news cache file: its content less the one CR LF that ends
// it (a file without it is taken whole). A file that is not valid UTF-8 was
// written by an earlier version in Windows-1252 and is decoded as such.
QString DecodeNewsCacheFile(const QByteArray &content);

} // namespace cache
