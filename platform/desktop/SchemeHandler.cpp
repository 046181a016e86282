#include "SchemeHandler.h"

#include <QUrl>

#include <memory>
#include <optional>

#ifdef _WIN32
#include <QSettings>
#elif !defined(__APPLE__)
#include "DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#endif

namespace platform
{
namespace
{

#if !defined(_WIN32) && !defined(__APPLE__)

// xdg-mime is a shell script that reads a few small files; a hung one must
// not hang the window.
constexpr int XdgMimeMilliseconds = 5000;

// The desktop entry that xdg-mime names as the scheme's default handler, from
// its output; empty when it named none.
QString desktopEntryFrom(QProcess &xdgMime)
{
    if (xdgMime.exitStatus() != QProcess::NormalExit || xdgMime.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(xdgMime.readAllStandardOutput())
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

// A desktop file ID names a file under an applications folder, where a dash
// may stand for a subfolder ("kde4-dolphin.desktop" is kde4/dolphin.desktop).
// The entry's path, or empty when none is installed.
QString desktopEntryPath(const QString &id)
{
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')))
        return {};
    QString path = id;
    for (;;) {
        const QString found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, path);
        if (!found.isEmpty())
            return found;
        const qsizetype dash = path.indexOf(QLatin1Char('-'));
        if (dash < 0)
            return {};
        path[dash] = QLatin1Char('/');
    }
}

// Whether a program an entry names is there to run: an absolute path to an
// executable file, or a name found in PATH. Other relative paths mean
// nothing to the desktop.
bool programInstalled(const QString &program)
{
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable();
    }
    return !program.contains(QLatin1Char('/')) &&
           !QStandardPaths::findExecutable(program).isEmpty();
}

// Desktop entries are a few hundred bytes; anything past this is no entry.
constexpr qint64 DesktopEntryMaxBytes = 1 << 20;

// Whether the entry can start its application: an uninstalled program often
// leaves its entry behind, which the desktop would still run, in vain.
bool entryRunnable(const QString &entryPath)
{
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.read(DesktopEntryMaxBytes + 1);
    if (content.size() > DesktopEntryMaxBytes)
        return false;
    const std::optional<EntryPrograms> programs = programsOfDesktopEntry(content);
    if (!programs)
        return false;
    return programInstalled(programs->exec) &&
           (programs->tryExec.isEmpty() || programInstalled(programs->tryExec));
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

#if !defined(_WIN32) && !defined(__APPLE__)

namespace
{

// An entry that cannot start its program handles nothing. A web address may
// still reach a browser that xdg-open falls back to; where the desktop runs
// the broken entry instead, the hand-over's own end tells.
bool handledBy(const QString &desktopEntry, const QString &scheme)
{
    const QString entryPath = desktopEntryPath(desktopEntry);
    if (!entryPath.isEmpty() && entryRunnable(entryPath))
        return true;
    const bool web = scheme == QLatin1String("https") || scheme == QLatin1String("http");
    return web && fallbackBrowserInstalled();
}

} // namespace

void checkHandlerFor(const QString &scheme, QObject *context, std::function<void(bool)> answer)
{
    if (scheme.isEmpty()) {
        QMetaObject::invokeMethod(
            context, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    // The process belongs to the context: gone with it, it calls nothing.
    auto *xdgMime = new QProcess(context);
    auto *limit = new QTimer(xdgMime);
    limit->setSingleShot(true);
    const auto answered = std::make_shared<bool>(false);
    const auto conclude = [xdgMime, scheme, answer, answered](bool ran) {
        if (*answered)
            return;
        *answered = true;
        const QString entry = ran ? desktopEntryFrom(*xdgMime) : QString();
        xdgMime->deleteLater();
        answer(handledBy(entry, scheme));
    };
    QObject::connect(xdgMime, &QProcess::finished, xdgMime, [conclude] { conclude(true); });
    QObject::connect(xdgMime, &QProcess::errorOccurred, xdgMime,
                     [conclude](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             conclude(false);
                     });
    // A killed xdg-mime ends abnormally, which names no handler.
    QObject::connect(limit, &QTimer::timeout, xdgMime, [xdgMime] { xdgMime->kill(); });
    limit->start(XdgMimeMilliseconds);
    xdgMime->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                QStringLiteral("x-scheme-handler/") + scheme});
}

#else

void checkHandlerFor(const QString &scheme, QObject *context, std::function<void(bool)> answer)
{
    bool handled = !scheme.isEmpty();
#ifdef _WIN32
    // A URL protocol is a class key with a "URL Protocol" value.
    if (handled) {
        const QSettings key(QStringLiteral("HKEY_CLASSES_ROOT\\") + scheme,
                            QSettings::NativeFormat);
        handled = key.contains(QStringLiteral("URL Protocol"));
    }
#endif
    QMetaObject::invokeMethod(
        context, [answer, handled] { answer(handled); }, Qt::QueuedConnection);
}

#endif

} // namespace platform
