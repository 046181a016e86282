#include "NewsCacheFormat.h"

#include "Windows1252.h"

#include <QStringDecoder>

namespace cache
{
namespace
{

constexpr char LineEnd[] = "\r\n";

} // namespace

QByteArray EncodeNewsCacheFile(const QString &text)
{
    return text.toUtf8() + LineEnd;
}

qint64 LargestNewsCacheFile(std::size_t newsBytes)
{
    return 3 * static_cast<qint64>(newsBytes) + qint64(sizeof LineEnd - 1);
}

QString DecodeNewsCacheFile(const QByteArray &content)
{
    QByteArray body = content;
    if (body.endsWith(LineEnd))
        body.chop(2);

    // Stateless: an incomplete sequence at the end counts as an error.
    // ConvertInitialBom: a leading byte-order mark is text like any other.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(body);
    if (utf8.hasError())
        return platform::DecodeWindows1252(body);
    return text;
}

} // namespace cache
