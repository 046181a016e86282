#pragma once

#include "NativePath.h"

#include <QByteArray>

#include <optional>

namespace platform
{

// Name of the launcher's own folder, and of the news cache file inside it.
inline constexpr char LauncherFolderName[] = "kestrelfen_launcher";
inline constexpr char NewsCacheFileName[] = "news.txt";
// What the news site said identifies the cached news, beside it.
inline constexpr char NewsValidatorsFileName[] = "news.validators";

// The folder where the launcher keeps its files: a folder of the user's own,
// in the local application data folder on Windows and in the cache folder
// elsewhere. Not a fixed folder at the root of a drive: a normal user cannot
// always create one there, and where one can, every other user of the
// machine can too, and could put their own news or a link in its place.
// None when the environment names no usable folder (no absolute home).
std::optional<NativePath> LauncherFolder();

// The news cache file inside the given launcher folder.
NativePath NewsCachePathIn(const NativePath &launcherFolder);

#ifndef _WIN32
// The user's cache folder by the XDG base directory rules, from the
// variables' bytes as the environment holds them: $XDG_CACHE_HOME when it is
// an absolute path, else ".cache" in the home folder. None when neither is
// absolute: a relative folder would depend on where the launcher was
// started from.
std::optional<NativePath> UserCacheFolder(const QByteArray &xdgCacheHome,
                                          const QByteArray &homeFolder);
#endif

} // namespace platform
