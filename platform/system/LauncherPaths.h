#pragma once

#include <QString>

namespace platform
{

// Name of the launcher's own folder, and of the news cache file inside it.
inline constexpr char LauncherFolderName[] = "kestrelfen_launcher";
inline constexpr char NewsCacheFileName[] = "news.txt";

// The folder where the launcher keeps its files: a folder of the user's own,
// in the local application data folder on Windows and in the cache folder
// elsewhere. Not a fixed folder at the root of a drive: a normal user cannot
// always create one there, and where one can, every other user of the
// machine can too, and could put their own news or a link in its place.
QString LauncherFolder();

// The news cache file inside the given launcher folder.
QString NewsCachePathIn(const QString &launcherFolder);

// The user's cache folder by the XDG base directory rules: $XDG_CACHE_HOME when
// it is an absolute path, else ".cache" in the home folder.
QString UserCacheFolder(const QString &xdgCacheHome, const QString &homeFolder);

} // namespace platform
