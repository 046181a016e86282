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

NewsCache::NewsCache() : NewsCache(platform::LauncherFolder()) {}

NewsCache::NewsCache(QString launcherFolder)
    : launcherFolder_(std::move(launcherFolder)),
      newsCachePath_(platform::NewsCachePathIn(launcherFolder_))
{
}

void NewsCache::EnsureLauncherFolder() const
{
    if (platform::EntryExists(launcherFolder_))
        return;
    ReportingFailure([this] { platform::CreateFolderWithParents(launcherFolder_); });
}

bool NewsCache::NewsCacheExists() const
{
    return platform::OrdinaryFileExists(newsCachePath_);
}

std::optional<QString> NewsCache::ReadNewsCache(std::size_t newsByteLimit) const
{
    const std::optional<QByteArray> content = ReportingFailure([&] {
        return platform::ReadWholeFile(newsCachePath_, LargestNewsCacheFile(newsByteLimit));
    });
    if (!content)
        return std::nullopt;
    return DecodeNewsCacheFile(*content);
}

void NewsCache::WriteNewsCache(const QString &text) const
{
    const QByteArray content = EncodeNewsCacheFile(text);
    ReportingFailure([&] {
        // The folder is the launcher's own: a link in its place could lead
        // the write into anybody's folder (another user's, or a system
        // folder when run as root), so it is replaced by a real folder.
        platform::ReplaceLinkWithFolder(launcherFolder_);
        platform::ReplaceFileAtomically(newsCachePath_, content);
    });
}

} // namespace cache
