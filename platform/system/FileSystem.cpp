#include "FileSystem.h"

#include "DiskFlush.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform
{
namespace
{

std::filesystem::path ToNativePath(const QString &path)
{
#ifdef _WIN32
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

std::optional<QByteArray> ReadWholeFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure("Cannot open", path, file.errorString());
    const qint64 size = file.size();
    if (size > maxBytes)
        return std::nullopt;
    // As much as the size says, then on in small pieces: a file that grew
    // since its size was read (or a device, which has none) is held only up
    // to one byte past the bound, which tells it is too large.
    constexpr qint64 PieceBytes = 64 * 1024;
    QByteArray content = file.read(size);
    while (file.error() == QFileDevice::NoError && content.size() <= maxBytes) {
        const QByteArray piece = file.read((std::min)(PieceBytes, maxBytes + 1 - content.size()));
        if (piece.isEmpty())
            break;
        content += piece;
    }
    if (file.error() != QFileDevice::NoError)
        throw Failure("Cannot read", path, file.errorString());
    if (content.size() > maxBytes)
        return std::nullopt;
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
    // The content must be on the disk before the rename makes it the file:
    // otherwise a power cut can leave the new name on an empty file. Qt's own
    // sync in commit() ignores failure, so the reason would be lost.
    QString reason;
    if (!FlushFileToDisk(file.handle(), &reason))
        throw Failure("Cannot write", path, reason);
    if (!file.commit())
        throw Failure("Cannot write", path, file.errorString());
    // The rename lives in the folder, which is flushed in turn. The new file
    // is in place whatever comes of it: some file systems cannot flush a
    // folder, and leave the rename's durability to themselves.
    FlushFolderToDisk(QFileInfo(path).absolutePath());
}

} // namespace platform
