#pragma once

// platform::checkHandlerFor's answer, waited for in an event loop of its
// own, for the tests that ask whether the desktop has a handler for a scheme.
// Header-only: the tests that include it link platform_desktop.

#include <SchemeHandler.h>

#include <QEventLoop>
#include <QString>

#include <optional>

namespace testsupport
{

inline bool hasHandlerFor(const QString &scheme)
{
    QEventLoop loop;
    std::optional<bool> handled;
    platform::checkHandlerFor(scheme, &loop, [&](bool answer) {
        handled = answer;
        loop.quit();
    });
    if (!handled)
        loop.exec();
    return handled.value_or(false);
}

} // namespace testsupport
