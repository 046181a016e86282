#include "LauncherPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace platform
{

QString LauncherFolder()
{
#ifdef _WIN32
    // %LOCALAPPDATA%, from the shell's known folder.
    const QString localAppData =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::toNativeSeparators(QDir(localAppData).filePath(QLatin1String(LauncherFolderName)));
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
