#include "NewsCache.h"

#include "NewsCacheFormat.h"

#include <FileSystem.h>
#include <LauncherPaths.h>

#include <utility>

namespace cache
{
namespace
{

// Runs a file-system step, turning its failure into the cache's own error.
template <typename Step> auto ReportingFailure(Step step) -> decltype(step())
{
    try {
        return step();
    } catch (const platform::FileSystemError &error) {
        throw NewsCacheError(error.what());
    }
}

} // namespace

NewsCache::NewsCache() : launcherFolder_(platform::LauncherFolder()) {}

NewsCache::NewsCache(std::optional<platform::NativePath> launcherFolder)
    : launcherFolder_(std::move(launcherFolder))
{
}

NewsCache::NewsCache(const QString &launcherFolder)
    : NewsCache(std::optional<platform::NativePath>(platform::NativePathOf(launcherFolder)))
{
}

platform::NativePath NewsCache::NewsCachePath() const
{
    return launcherFolder_ ? platform::NewsCachePathIn(*launcherFolder_) : platform::NativePath();
}

const platform::NativePath &NewsCache::Folder() const
{
    if (!launcherFolder_)
        throw NewsCacheError("off: the environment names no folder to keep it in (no "
                             "absolute home folder)");
    return *launcherFolder_;
}

void NewsCache::EnsureLauncherFolder() const
{
    if (platform::EntryExists(Folder()))
        return;
    ReportingFailure([this] { platform::CreateFolderWithParents(Folder()); });
}

bool NewsCache::NewsCacheExists() const
{
    return launcherFolder_ && platform::OrdinaryFileExists(NewsCachePath());
}

std::optional<QString> NewsCache::ReadNewsCache(std::size_t newsByteLimit) const
{
    const platform::NativePath path = platform::NewsCachePathIn(Folder());
    const std::optional<QByteArray> content = ReportingFailure(
        [&] { return platform::ReadWholeFile(path, LargestNewsCacheFile(newsByteLimit)); });
    if (!content)
        return std::nullopt;
    return DecodeNewsCacheFile(*content);
}

void NewsCache::WriteNewsCache(const QString &text, const NewsValidators &validators) const
{
    const platform::NativePath &folder = Folder();
    const QByteArray content = EncodeNewsCacheFile(text);
    ReportingFailure([&] {
        // The folder is the launcher's own: a link in its place could lead
        // the write into anybody's folder (another user's, or a system
        // folder when run as root), so it is replaced by a real folder.
        platform::ReplaceLinkWithFolder(folder);
        platform::ReplaceFileAtomically(platform::NewsCachePathIn(folder), content);
        // Whichever of the two files a failure leaves as it was, the
        // validators name the content they came with, so old ones never
        // pass for the new news.
        const platform::NativePath validatorsPath = folder / platform::NewsValidatorsFileName;
        if (validators.empty())
            platform::RemoveFileIfThere(validatorsPath);
        else
            platform::ReplaceFileAtomically(
                validatorsPath, EncodeValidatorsFile({validators, CacheDigest(content)}));
    });
}

std::optional<NewsValidators> NewsCache::ReadValidators(std::size_t newsByteLimit) const
{
    if (!launcherFolder_)
        return std::nullopt;
    try {
        const platform::NativePath validatorsPath =
            *launcherFolder_ / platform::NewsValidatorsFileName;
        if (!platform::OrdinaryFileExists(validatorsPath) || !NewsCacheExists())
            return std::nullopt;
        const std::optional<QByteArray> kept =
            platform::ReadWholeFile(validatorsPath, MaxValidatorsFileBytes);
        const std::optional<ValidatorsRecord> record =
            kept ? DecodeValidatorsFile(*kept) : std::nullopt;
        if (!record)
            return std::nullopt;
        const std::optional<QByteArray> content =
            platform::ReadWholeFile(NewsCachePath(), LargestNewsCacheFile(newsByteLimit));
        if (!content || CacheDigest(*content) != record->cacheSha256)
            return std::nullopt;
        return record->validators;
    } catch (const platform::FileSystemError &) {
        // Without them the news is asked for as a whole, as on a first start.
        return std::nullopt;
    }
}

} // namespace cache
