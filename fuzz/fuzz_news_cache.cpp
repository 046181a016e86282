// The news cache file: what the launcher writes, it reads back exactly; and
// any file at all, once read, is written and read again as the same text.
//
// Each input is used three ways:
// - as a cache file found on disk (any bytes: a file of an earlier version,
//   a damaged one);
// - as the news body that the launcher decodes and then caches;
// - as UTF-16 text (the low byte first), the text box's text.

#include "FuzzRequire.h"

#include <BodyBytes.h>
#include <BodyText.h>
#include <NewsCacheFormat.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace
{

void readsAnyFile(const QByteArray &content)
{
    const QString text = cache::DecodeNewsCacheFile(content);
    // Nothing is lost: the text says exactly the bytes before the final
    // CR LF, in UTF-8 when they are, otherwise one character a byte.
    const QByteArray body = content.endsWith("\r\n") ? content.chopped(2) : content;
    if (QByteArrayView(body).isValidUtf8())
        FUZZ_REQUIRE(text.toUtf8() == body);
    else
        FUZZ_REQUIRE(text.size() == body.size());
    // Written and read again, it stays the same text: an old or odd file
    // makes the News tab blink once, not at every start.
    const QByteArray written = cache::EncodeNewsCacheFile(text);
    FUZZ_REQUIRE(cache::DecodeNewsCacheFile(written) == text);
    // A file as the launcher writes them is written again byte for byte.
    if (content.endsWith("\r\n") && QByteArrayView(content).isValidUtf8())
        FUZZ_REQUIRE(written == content);
}

void cachesAnyNews(const QByteArray &news)
{
    web::BodyBytes body;
    FUZZ_REQUIRE(body.append(news.constData(), std::size_t(news.size())));
    const QString text = web::takeBodyText(body);
    const QByteArray file = cache::EncodeNewsCacheFile(text);
    // The cache of news within the bound is never too large to be read.
    FUZZ_REQUIRE(file.size() <= cache::LargestNewsCacheFile(std::size_t(news.size())));
    FUZZ_REQUIRE(cache::DecodeNewsCacheFile(file) == text);
}

void keepsAnyText(const QString &text)
{
    // Texts with a lone surrogate have no UTF-8 form; decoded news never
    // holds one.
    if (!text.isValidUtf16())
        return;
    FUZZ_REQUIRE(cache::DecodeNewsCacheFile(cache::EncodeNewsCacheFile(text)) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    readsAnyFile(bytes);
    cachesAnyNews(bytes);
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(data[2 * i] | data[2 * i + 1] << 8));
    keepsAnyText(text);
    return 0;
}
