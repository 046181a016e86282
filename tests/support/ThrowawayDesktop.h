#pragma once

// A desktop of one test's own, for the real xdg-open and xdg-mime: XDG data
// and config folders in a temporary folder, the system's own handlers out of
// sight, and a URL recorder that can be registered as the default handler of
// chosen schemes. The recorder writes each address it receives, one a line.
// The environment is put back when the object goes.

#include "ScopedEnvironment.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace testsupport
{

class ThrowawayDesktop
{
public:
    ThrowawayDesktop();

    bool isValid() const { return valid_; }

    // Makes the recorder the default handler of the schemes, replacing what
    // was registered before; without its desktop entry when entryInstalled
    // is false (a handler named in the settings but uninstalled).
    bool registerRecorder(const QStringList &schemes, bool entryInstalled = true);
    // Makes a desktop entry of the given keys ("Exec=...", "TryExec=...",
    // one a line) the default handler of the schemes: an entry whose program
    // is gone, one that fails, or no entry at all.
    bool registerEntry(const QStringList &schemes, const QByteArray &keys);
    // Writes an executable shell script into the desktop's folder, under this
    // name, and returns its path.
    QString addProgram(const QString &name, const QByteArray &script);

    // Whether this system's xdg-open waits for the handler it runs, and so
    // fails when the handler does (xdg-utils 1.1). Later versions start the
    // handler in the background and succeed whatever it does.
    static bool xdgOpenWaitsForHandlers();
    // The addresses received so far.
    QStringList received() const;
    // The recorder program itself, to name as $BROWSER.
    QString recorder() const { return home_.filePath(QStringLiteral("record-url")); }

private:
    void set(const char *name, const std::optional<QByteArray> &value);
    bool nameDefault(const QStringList &schemes);
    bool writeEntry(const QStringList &schemes, const QByteArray &keys);

    QTemporaryDir home_;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
    bool valid_ = false;
};

} // namespace testsupport
