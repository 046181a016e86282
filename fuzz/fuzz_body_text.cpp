// The news body's bytes to text, as the fetch keeps and decodes them: never
// past the body's bound, one UTF-16 unit per byte at most, and the same text
// whatever the pieces the body came in and wherever its blocks end.
//
// Input: two bytes of options, then the body.
// - first byte: low 4 bits, the size of the pieces the body arrives in (1 to
//   15 bytes, 0 for the fetch's 256); high 4 bits, the size of the body's
//   blocks less 4, so that sequences cross many blocks' ends;
// - second byte: the body's bound in bytes (255: none).

#include "FuzzRequire.h"

#include <BodyBytes.h>
#include <BodyText.h>
#include <Windows1252.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t pieceSize = (data[0] & 0x0F) == 0 ? 256 : (data[0] & 0x0F);
    const std::size_t blockSize = web::BodyBytes::MinBlockSize + (data[0] >> 4);
    const std::size_t bound = data[1] == 0xFF ? std::numeric_limits<std::size_t>::max() : data[1];
    const char *const bytes = reinterpret_cast<const char *>(data + 2);
    const std::size_t byteCount = size - 2;

    web::BodyBytes body(bound, blockSize);
    std::size_t kept = 0;
    bool refused = false;
    for (std::size_t at = 0; at < byteCount && !refused; at += pieceSize) {
        const std::size_t piece = std::min(pieceSize, byteCount - at);
        refused = !body.append(bytes + at, piece);
        if (!refused)
            kept += piece;
        FUZZ_REQUIRE(body.size() == kept);
        FUZZ_REQUIRE(body.size() <= bound);
    }
    // Refused exactly when the whole body is larger than its bound.
    FUZZ_REQUIRE(refused == (byteCount > bound));
    if (refused)
        return 0;
    for (const std::string &block : body.blocks())
        FUZZ_REQUIRE(block.size() <= blockSize);

    const QString text = web::takeBodyText(body);
    FUZZ_REQUIRE(std::size_t(text.size()) <= byteCount);

    const QByteArray whole(bytes, static_cast<qsizetype>(byteCount));
    if (QByteArrayView(whole).isValidUtf8()) {
        // UTF-8 taken whole: the text says exactly the bytes, a byte-order
        // mark included.
        FUZZ_REQUIRE(text.toUtf8() == whole);
    } else {
        // Windows-1252: one character for each byte.
        FUZZ_REQUIRE(text.size() == whole.size());
        FUZZ_REQUIRE(text == platform::DecodeWindows1252(whole));
    }
    return 0;
}
