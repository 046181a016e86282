/*
 * Builds a private XDG desktop inside a temporary folder and points this process's environment at
 * it. The constructor makes the data, config and system folders and writes an owner-only shell
 * script that appends its first argument to a "received" file. It then sets the XDG variables
 * through ScopedEnvironment objects kept in environment_. registerRecorder and registerEntry write
 * a desktop entry under data/applications and a config/mimeapps.list that names it as each
 * scheme's default. received reads back what the script wrote. isValid reports only whether the
 * folders and the script were made.
 */
#include "ThrowawayDesktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace testsupport
{
namespace
{

// Succeeds only if the file opens for a fresh write and every byte of content goes in; empty
// content gives true once the file opens.
bool write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

// One name serves the entry file and the default that mimeapps.list names, so the two always
// agree.
constexpr char EntryName[] = "url-recorder.desktop";

} // namespace

// xdg-mime splits its folder lists at blanks, so the folder's name has none
// (a temporary folder is otherwise named after the application).
ThrowawayDesktop::ThrowawayDesktop()
    : home_(QDir::tempPath() + QStringLiteral("/throwaway-desktop-XXXXXX"))
{
    const QDir home(home_.path());
    // The && chain stops at the first step that fails, leaving valid_ false. The script's target
    // file is fixed into it as an encoded absolute path here.
    valid_ =
        home_.isValid() && home.mkpath(QStringLiteral("data/applications")) &&
        home.mkpath(QStringLiteral("config")) && home.mkpath(QStringLiteral("system-data")) &&
        home.mkpath(QStringLiteral("system-config")) &&
        write(recorder(), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" +
                              QFile::encodeName(home.filePath(QStringLiteral("received"))) +
                              "\"\n") &&
        QFile::setPermissions(recorder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Gives the 8-bit encoded absolute path of a folder under the temporary home, the form the
    // variables take.
    const auto path = [&](const char *name) {
        return QFile::encodeName(home.filePath(QString::fromLatin1(name)));
    };
    set("XDG_DATA_HOME", path("data"));
    set("XDG_CONFIG_HOME", path("config"));
    set("XDG_DATA_DIRS", path("system-data"));
    set("XDG_CONFIG_DIRS", path("system-config"));
    // xdg-open's own generic rules, not a desktop's opener; they look up
    // scheme handlers only when a display is named, and never connect to it.
    set("XDG_CURRENT_DESKTOP", QByteArray("X-Generic"));
    set("DESKTOP_SESSION", std::nullopt);
    set("BROWSER", std::nullopt);
    // A display is named only when the machine has none, so a real X or Wayland display is left as
    // it is.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        set("DISPLAY", QByteArray(":0"));
}

bool ThrowawayDesktop::registerRecorder(const QStringList &schemes, bool entryInstalled)
{
    // Removed first so that, with entryInstalled false, the defaults name an entry that is not
    // there; the result is ignored because there may be no entry yet.
    QFile::remove(QDir(home_.path()).filePath(QStringLiteral("data/applications/")) + EntryName);
    // The %u field code hands the address to the recorder as its first argument.
    if (entryInstalled && !writeEntry(schemes, "Exec=" + QFile::encodeName(recorder()) + " %u\n"))
        return false;
    return nameDefault(schemes);
}

bool ThrowawayDesktop::registerEntry(const QStringList &schemes, const QByteArray &keys)
{
    return writeEntry(schemes, keys) && nameDefault(schemes);
}

QString ThrowawayDesktop::addProgram(const QString &name, const QByteArray &script)
{
    const QString path = QDir(home_.path()).filePath(name);
    if (!write(path, script) ||
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return path;
}

bool ThrowawayDesktop::nameDefault(const QStringList &schemes)
{
    // The whole file is rewritten, so defaults from an earlier call are dropped. For http and
    // https it gets two lines, such as x-scheme-handler/http=url-recorder.desktop.
    QByteArray defaults = "[Default Applications]\n";
    for (const QString &scheme : schemes)
        defaults += "x-scheme-handler/" + scheme.toLatin1() + '=' + EntryName + '\n';
    return write(QDir(home_.path()).filePath(QStringLiteral("config/mimeapps.list")), defaults);
}

bool ThrowawayDesktop::writeEntry(const QStringList &schemes, const QByteArray &keys)
{
    // Each scheme becomes x-scheme-handler/<scheme>; in turn, for example
    // x-scheme-handler/http;x-scheme-handler/https; for two schemes.
    QByteArray mimeTypes;
    for (const QString &scheme : schemes)
        mimeTypes += "x-scheme-handler/" + scheme.toLatin1() + ';';
    // keys goes between the fixed lines and MimeType, so every key line it holds must end with its
    // own newline.
    return write(QDir(home_.path()).filePath(QStringLiteral("data/applications/")) + EntryName,
                 "[Desktop Entry]\nType=Application\nName=URL recorder\nNoDisplay=true\n" + keys +
                     "MimeType=" + mimeTypes + '\n');
}

QStringList ThrowawayDesktop::received() const
{
    QFile file(QDir(home_.path()).filePath(QStringLiteral("received")));
    // No file means the recorder never ran, and the list is empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void ThrowawayDesktop::set(const char *name, const std::optional<QByteArray> &value)
{
    environment_.push_back(std::make_unique<ScopedEnvironment>(name, value));
}

bool ThrowawayDesktop::xdgOpenWaitsForHandlers()
{
    QProcess version;
    version.start(QStringLiteral("xdg-open"), {QStringLiteral("--version")});
    if (!version.waitForFinished(10000))
        return false;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(\\d+)\\.(\\d+)"))
            .match(QString::fromUtf8(version.readAllStandardOutput()));
    // The first number pair in the output decides: 1.1.3 gives 1 and 1 and so true, while 1.2
    // gives false.
    return match.hasMatch() && match.captured(1).toInt() == 1 && match.captured(2).toInt() <= 1;
}

} // namespace testsupport
