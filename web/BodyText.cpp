#include "BodyText.h"

#include <Windows1252.h>

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>

namespace web
{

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
            const QString part = cache::DecodeWindows1252(
                QByteArray::fromRawData(block.data(), static_cast<qsizetype>(block.size())));
            out = std::copy(part.cbegin(), part.cend(), out);
        }
        std::string().swap(block);
    }
    text.truncate(out - start);
    return text;
}

} // namespace web
