#include "SchemeHandler.h"

#include <QUrl>

#ifdef _WIN32
#include <QSettings>
#elif !defined(__APPLE__)
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#endif

namespace platform
{
namespace
{

#if !defined(_WIN32) && !defined(__APPLE__)

// xdg-mime is a shell script that reads a few small files; a hung one must
// not hang the window.
constexpr int XdgMimeMilliseconds = 5000;

QString defaultDesktopEntry(const QString &scheme)
{
    QProcess xdgMime;
    xdgMime.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                               QStringLiteral("x-scheme-handler/") + scheme});
    if (!xdgMime.waitForFinished(XdgMimeMilliseconds)) {
        xdgMime.kill();
        xdgMime.waitForFinished(XdgMimeMilliseconds);
        return {};
    }
    if (xdgMime.exitStatus() != QProcess::NormalExit || xdgMime.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(xdgMime.readAllStandardOutput())
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

// A desktop file ID names a file under an applications folder, where a dash
// may stand for a subfolder ("kde4-dolphin.desktop" is kde4/dolphin.desktop).
bool desktopEntryInstalled(const QString &id)
{
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')))
        return false;
    QString path = id;
    for (;;) {
        if (!QStandardPaths::locate(QStandardPaths::ApplicationsLocation, path).isEmpty())
            return true;
        const qsizetype dash = path.indexOf(QLatin1Char('-'));
        if (dash < 0)
            return false;
        path[dash] = QLatin1Char('/');
    }
}

// The browsers xdg-open tries, in its order, when no handler is registered
// for a web address: those named by $BROWSER, then the usual graphical ones.
bool fallbackBrowserInstalled()
{
    QStringList candidates;
    for (const QString &entry : qEnvironmentVariable("BROWSER").split(QLatin1Char(':')))
        candidates << entry.section(QLatin1Char(' '), 0, 0);
    candidates << QStringLiteral("x-www-browser") << QStringLiteral("firefox")
               << QStringLiteral("iceweasel") << QStringLiteral("seamonkey")
               << QStringLiteral("mozilla") << QStringLiteral("epiphany")
               << QStringLiteral("konqueror") << QStringLiteral("chromium")
               << QStringLiteral("chromium-browser") << QStringLiteral("google-chrome");
    for (const QString &candidate : qAsConst(candidates)) {
        if (!candidate.isEmpty() && !QStandardPaths::findExecutable(candidate).isEmpty())
            return true;
    }
    return false;
}

#endif

} // namespace

QString schemeOf(const QString &address)
{
    return QUrl(address, QUrl::TolerantMode).scheme().toLower();
}

bool hasHandlerFor(const QString &scheme)
{
    if (scheme.isEmpty())
        return false;
#ifdef _WIN32
    // A URL protocol is a class key with a "URL Protocol" value.
    const QSettings key(QStringLiteral("HKEY_CLASSES_ROOT\\") + scheme, QSettings::NativeFormat);
    return key.contains(QStringLiteral("URL Protocol"));
#elif !defined(__APPLE__)
    if (desktopEntryInstalled(defaultDesktopEntry(scheme)))
        return true;
    const bool web = scheme == QLatin1String("https") || scheme == QLatin1String("http");
    return web && fallbackBrowserInstalled();
#else
    return true;
#endif
}

} // namespace platform
