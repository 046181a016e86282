/*
 * Encodes and decodes the file that keeps HTTP validators next to the news cache, tied to the
 * SHA-256 digest of the cache file's bytes. EncodeValidatorsFile writes "sha256 " and 64 lowercase
 * hex digits, then at most one etag line and one last-modified line, each ending in LF, and leaves
 * out any value that is not clean. DecodeValidatorsFile accepts only that exact layout and returns
 * none on any deviation. The caller compares the decoded digest with CacheDigest of the current
 * cache file.
 */
#include "NewsValidatorsFile.h"

#include <QCryptographicHash>
#include <QList>

namespace cache
{
namespace
{

constexpr char DigestKey[] = "sha256";
constexpr char EntityTagKey[] = "etag";
constexpr char LastModifiedKey[] = "last-modified";
// Each value stays well within the file's bound.
constexpr qsizetype MaxValueBytes = 1024;

// A clean value is non-empty, at most 1024 bytes, and free of control bytes, so it cannot contain
// an LF that would split its line. Bytes from 0x80 up pass.
bool isCleanValue(const std::string &value)
{
    if (value.empty() || qsizetype(value.size()) > MaxValueBytes)
        return false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

} // namespace

QByteArray CacheDigest(const QByteArray &cacheFileContent)
{
    return QCryptographicHash::hash(cacheFileContent, QCryptographicHash::Sha256);
}

QByteArray EncodeValidatorsFile(const ValidatorsRecord &record)
{
    QByteArray content = QByteArray(DigestKey) + ' ' + record.cacheSha256.toHex() + '\n';
    if (isCleanValue(record.validators.entityTag))
        content += QByteArray(EntityTagKey) + ' ' +
                   QByteArray::fromStdString(record.validators.entityTag) + '\n';
    if (isCleanValue(record.validators.lastModified))
        content += QByteArray(LastModifiedKey) + ' ' +
                   QByteArray::fromStdString(record.validators.lastModified) + '\n';
    return content;
}

std::optional<ValidatorsRecord> DecodeValidatorsFile(const QByteArray &content)
{
    // Splitting a text that ends in LF leaves an empty piece after the last LF.
    if (content.size() > MaxValidatorsFileBytes || !content.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = content.split('\n');
    lines.removeLast(); // after the last LF
    // The file has one to three lines: the digest, then at most two validators.
    if (lines.isEmpty() || lines.size() > 3)
        return std::nullopt;

    ValidatorsRecord record;
    const QByteArray digestPrefix = QByteArray(DigestKey) + ' ';
    if (!lines.first().startsWith(digestPrefix))
        return std::nullopt;
    const QByteArray hex = lines.first().mid(digestPrefix.size());
    // fromHex skips characters that are not hex, so the round trip through toHex rejects those; an
    // uppercase digest is rejected too.
    if (hex.size() != 64 || hex != hex.toLower())
        return std::nullopt;
    record.cacheSha256 = QByteArray::fromHex(hex);
    if (record.cacheSha256.size() != 32 || record.cacheSha256.toHex() != hex)
        return std::nullopt;

    // The validators in the order they are written, each at most once.
    const char *const keys[] = {EntityTagKey, LastModifiedKey};
    std::string *const values[] = {&record.validators.entityTag, &record.validators.lastModified};
    // next only moves forward. With "last-modified X" first, the loop passes etag and stops with
    // next at 2, so any later line, etag included, matches nothing and is rejected.
    int next = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        bool matched = false;
        for (; next < 2 && !matched; ++next) {
            const QByteArray prefix = QByteArray(keys[next]) + ' ';
            if (lines.at(i).startsWith(prefix)) {
                *values[next] = lines.at(i).mid(prefix.size()).toStdString();
                matched = isCleanValue(*values[next]);
                if (!matched)
                    return std::nullopt;
            }
        }
        if (!matched)
            return std::nullopt;
    }
    // A file with only the digest gives none, the same as having no file.
    if (record.validators.empty())
        return std::nullopt;
    return record;
}

} // namespace cache
