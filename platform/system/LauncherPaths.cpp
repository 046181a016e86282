#include "LauncherPaths.h"

#include <QStandardPaths>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace platform
{
namespace
{

// The path without "." components, doubled separators or a trailing one.
NativePath Tidy(const NativePath &path)
{
    NativePath tidy = path.lexically_normal();
    if (!tidy.has_filename() && tidy.has_relative_path())
        tidy = tidy.parent_path();
    return tidy;
}

#ifndef _WIN32
// The home folder's bytes: $HOME when it is an absolute path, else the one
// the user database gives (a launcher started with an emptied environment).
QByteArray HomeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return QByteArray(found->pw_dir);
    return home;
}
#endif

} // namespace

std::optional<NativePath> LauncherFolder()
{
#ifdef _WIN32
    // %LOCALAPPDATA%, from the shell's known folder.
    const QString localAppData =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (localAppData.isEmpty())
        return std::nullopt;
    return NativePathOf(localAppData) / LauncherFolderName;
#else
    // The variables' bytes, never decoded: see NativePath.h.
    const std::optional<NativePath> cacheFolder =
        UserCacheFolder(qgetenv("XDG_CACHE_HOME"), HomeFolder());
    if (!cacheFolder)
        return std::nullopt;
    return *cacheFolder / LauncherFolderName;
#endif
}

NativePath NewsCachePathIn(const NativePath &launcherFolder)
{
    return launcherFolder / NewsCacheFileName;
}

#ifndef _WIN32
std::optional<NativePath> UserCacheFolder(const QByteArray &xdgCacheHome,
                                          const QByteArray &homeFolder)
{
    // A relative value is invalid by the XDG rules and is ignored.
    const NativePath xdg(xdgCacheHome.toStdString());
    if (xdg.is_absolute())
        return Tidy(xdg);
    const NativePath home(homeFolder.toStdString());
    if (home.is_absolute())
        return Tidy(home / ".cache");
    return std::nullopt;
}
#endif

} // namespace platform
