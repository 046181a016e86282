#include "LauncherPaths.h"

#include <QDir>

namespace platform
{

QString LauncherFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\") + QLatin1String(LauncherFolderName);
#else
    const QString cacheFolder =
        UserCacheFolder(qEnvironmentVariable("XDG_CACHE_HOME"), QDir::homePath());
    return QDir(cacheFolder).filePath(QLatin1String(LauncherFolderName));
#endif
}

QString NewsCachePathIn(const QString &launcherFolder)
{
    return QDir::toNativeSeparators(
        QDir(launcherFolder).filePath(QLatin1String(NewsCacheFileName)));
}

QString UserCacheFolder(const QString &xdgCacheHome, const QString &homeFolder)
{
    // A relative value is invalid by the XDG rules and is ignored.
    if (!xdgCacheHome.isEmpty() && QDir::isAbsolutePath(xdgCacheHome))
        return QDir::cleanPath(xdgCacheHome);
    return QDir::cleanPath(QDir(homeFolder).filePath(QStringLiteral(".cache")));
}

} // namespace platform
