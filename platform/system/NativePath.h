#pragma once

// A file's name as the system knows it: bytes on Linux, UTF-16 on Windows.
// Names from the environment stay in this form all the way to the system
// call, so a folder whose name is not valid text in the locale (a Latin-1
// name under a UTF-8 locale, say) is still the folder it names: a round trip
// through QString would turn its odd bytes into U+FFFD, which names another
// folder.

#include <QString>

#include <filesystem>

namespace platform
{

using NativePath = std::filesystem::path;

// The system's name for a path held as text: UTF-16 on Windows, the locale's
// encoding elsewhere.
NativePath NativePathOf(const QString &path);

// The path as text, for messages and for Qt's own file classes on Windows;
// on Linux, bytes that are not text in the locale show as U+FFFD.
QString PathText(const NativePath &path);

} // namespace platform
