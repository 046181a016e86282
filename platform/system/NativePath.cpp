/*
 * Converts between Qt text and the system's path form: UTF-16 with native separators on Windows,
 * the locale's file-name encoding through QFile elsewhere.
 */
#include "NativePath.h"

#include <QDir>
#include <QFile>

namespace platform
{

NativePath NativePathOf(const QString &path)
{
#ifdef _WIN32
    return NativePath(QDir::toNativeSeparators(path).toStdWString());
#else
    return NativePath(QFile::encodeName(path).toStdString());
#endif
}

QString PathText(const NativePath &path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

} // namespace platform
