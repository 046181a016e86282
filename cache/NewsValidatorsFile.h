#pragma once

// The file beside the news cache that keeps what the news site said
// identifies the news it last sent (its ETag and Last-Modified), so that the
// next start asks for the news only if it changed. The cache file keeps its
// own format; this file names the cache content it goes with by its SHA-256,
// and is of no use once the cache file holds anything else.

#include <QByteArray>

#include <optional>
#include <string>

namespace cache
{

struct NewsValidators {
    std::string entityTag;
    std::string lastModified;

    bool empty() const { return entityTag.empty() && lastModified.empty(); }
    bool operator==(const NewsValidators &other) const
    {
        return entityTag == other.entityTag && lastModified == other.lastModified;
    }
};

// A validators file is never larger; a larger one is not read.
inline constexpr qint64 MaxValidatorsFileBytes = 4096;

// What the validators file holds, and the cache content it goes with.
struct ValidatorsRecord {
    NewsValidators validators;
    QByteArray cacheSha256; // 32 bytes
};

// The file's bytes: one "key value" line each, LF-ended. Values with a
// control byte, or too long for the file, are left out.
QByteArray EncodeValidatorsFile(const ValidatorsRecord &record);

// The record a file holds; none unless the file is exactly as
// EncodeValidatorsFile writes one with at least one validator.
std::optional<ValidatorsRecord> DecodeValidatorsFile(const QByteArray &content);

// The SHA-256 of the cache file's bytes, as the record keeps it.
QByteArray CacheDigest(const QByteArray &cacheFileContent);

} // namespace cache
