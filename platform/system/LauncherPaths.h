#pragma once

#include <QString>

namespace platform
{

// Name of the launcher's own folder, and of the news cache file inside it.
inline constexpr char LauncherFolderName[] = "kestrelfen_launcher";
inline constexpr char NewsCacheFileName[] = "news.txt";

// The folder where the launcher keeps its files. On Windows a fixed folder on
// drive C; elsewhere a folder in the user's cache folder, because a folder at
// the root of the file system cannot be created by a normal user.
QString LauncherFolder();

// The news cache file inside the given launcher folder.
QString NewsCachePathIn(const QString &launcherFolder);

// The user's cache folder by the XDG base directory rules: $XDG_CACHE_HOME when
// it is an absolute path, else ".cache" in the home folder.
QString UserCacheFolder(const QString &xdgCacheHome, const QString &homeFolder);

} // namespace platform
