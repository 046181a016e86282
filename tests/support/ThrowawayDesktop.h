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
    // The addresses received so far.
    QStringList received() const;
    // The recorder program itself, to name as $BROWSER.
    QString recorder() const { return home_.filePath(QStringLiteral("record-url")); }

private:
    void set(const char *name, const std::optional<QByteArray> &value);

    QTemporaryDir home_;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
    bool valid_ = false;
};

} // namespace testsupport
