#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace platform
{
namespace
{

std::filesystem::path ToNativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

FileSystemError Failure(const char *action, const QString &path, const QString &reason)
{
    const QString message = QStringLiteral("%1 \"%2\": %3")
                                .arg(QLatin1String(action), QDir::toNativeSeparators(path), reason);
    return FileSystemError(message.toStdString());
}

} // namespace

bool EntryExists(const QString &path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(ToNativePath(path), error));
}

bool OrdinaryFileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

void CreateFolderWithParents(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(ToNativePath(path), error);
    if (error)
        throw Failure("Cannot create the folder", path,
                      QString::fromLocal8Bit(error.message().c_str()));
}

QByteArray ReadWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure("Cannot open", path, file.errorString());
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure("Cannot read", path, file.errorString());
    return content;
}

void ReplaceFileAtomically(const QString &path, const QByteArray &content)
{
    // QSaveFile writes to a new file beside the target and renames it over the
    // target on commit; the new file is discarded when it goes out of scope
    // uncommitted.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure("Cannot write", path, file.errorString());
    // A short write carries no reason; writing the rest then fails with it.
    for (qint64 written = 0; written < content.size();) {
        const qint64 step = file.write(content.constData() + written, content.size() - written);
        if (step <= 0)
            throw Failure("Cannot write", path, file.errorString());
        written += step;
    }
    // Flushing before commit() keeps the system's reason for a failed write;
    // commit() would report it only as an unknown error.
    if (!file.flush())
        throw Failure("Cannot write", path, file.errorString());
    if (!file.commit())
        throw Failure("Cannot write", path, file.errorString());
}

} // namespace platform
