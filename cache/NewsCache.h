#pragma once

#include "NewsCacheError.h"
#include "NewsValidatorsFile.h"

#include <NativePath.h>

#include <QString>

#include <cstddef>
#include <optional>

namespace cache
{

// The launcher's folder and the news cache file in it. Each operation opens
// and closes the file within itself; failures throw NewsCacheError.
class NewsCache
{
public:
    // The platform's launcher folder, if the environment names one.
    NewsCache();
    // None: no folder, the cache is off.
    explicit NewsCache(std::optional<platform::NativePath> launcherFolder);
    explicit NewsCache(const QString &launcherFolder);

    // Whether there is a folder to keep the cache in. Without one every
    // operation below fails, and the launcher goes without a cache.
    bool HasFolder() const { return launcherFolder_.has_value(); }
    // Paths of an absent folder are empty.
    platform::NativePath LauncherFolder() const
    {
        return launcherFolder_.value_or(platform::NativePath());
    }
    platform::NativePath NewsCachePath() const;

    // Creates the launcher folder and its parents when no entry of that name
    // is there. An ordinary file of that name is left alone: the later write
    // then fails.
    void EnsureLauncherFolder() const;

    // Whether the cache file is there as an ordinary file.
    bool NewsCacheExists() const;

    // The text the last WriteNewsCache wrote; a file of 0 bytes gives the
    // empty text. Empty (no text at all) when the file is larger than the
    // cache of any news of at most newsByteLimit bytes: it is not read, as it
    // cannot equal such news.
    std::optional<QString> ReadNewsCache(std::size_t newsByteLimit) const;

    // Replaces the cache file with the text (UTF-8, then CR LF) in one atomic
    // step: on failure the old file stays as it was. Nothing is written
    // through a link: a link at the file's place, or at the launcher
    // folder's, is replaced (by a file, by a folder), and what it pointed at
    // is left untouched.
    //
    // The validators that came with the text are kept beside it, for the
    // next start to ask whether the news changed; without any, no file of
    // them is left.
    void WriteNewsCache(const QString &text, const NewsValidators &validators = {}) const;

    // The validators kept with the cache file as it is now; none when there
    // are none, or the cache file changed since, or either cannot be read.
    std::optional<NewsValidators> ReadValidators(std::size_t newsByteLimit) const;

private:
    const platform::NativePath &Folder() const;

    std::optional<platform::NativePath> launcherFolder_;
};

} // namespace cache
