#include "BodyText.h"

#include <Windows1252.h>

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace web
{
namespace
{

// Gives a decoded block's memory back to the system at once, so that the
// bytes and the text are never both held whole. glibc serves blocks of this
// size from its heap once a few have been freed, and keeps freed heap memory
// unless asked to trim it.
void releaseBlock(std::string &block)
{
    std::string().swap(block);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

QString takeBodyText(BodyBytes &body)
{
    std::vector<std::string> &blocks = body.blocks();
    const bool utf8 = std::all_of(blocks.begin(), blocks.end(), [](const std::string &block) {
        return QByteArrayView(block).isValidUtf8();
    });
    // Both decodings give at most one UTF-16 unit per byte. The unused tail of
    // the buffer is never written, so the system never backs it with memory.
    QString text;
    text.resize(static_cast<qsizetype>(body.size()));
    QChar *const start = text.data();
    QChar *out = start;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    for (std::string &block : blocks) {
        if (utf8) {
            out = decoder.appendToBuffer(out, block);
        } else {
            const QString part = platform::DecodeWindows1252(
                QByteArray::fromRawData(block.data(), static_cast<qsizetype>(block.size())));
            out = std::copy(part.cbegin(), part.cend(), out);
        }
        releaseBlock(block);
    }
    text.truncate(out - start);
    return text;
}

} // namespace web
