#include "FileSystem.h"

#include "DiskFlush.h"

#include <QFile>

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#include <QSaveFile>

#include <windows.h>
#else
#include "OwnedDescriptor.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#endif

namespace platform
{
namespace
{

FileSystemError Failure(const char *action, const NativePath &path, const QString &reason)
{
    const QString message =
        QStringLiteral("%1 \"%2\": %3").arg(QLatin1String(action), PathText(path), reason);
    return FileSystemError(message.toStdString());
}

QString ReasonOf(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message().c_str());
}

#ifdef _WIN32

// A reparse point: a junction, a symbolic link, or anything else the system
// resolves to somewhere else. std::filesystem cannot tell: one runtime never
// reports a link, another reports a junction as a type of its own.
bool IsReparsePoint(const NativePath &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Removes a reparse point itself, never what it leads to: a folder-like one
// (a junction, a folder link) goes as a folder does, which leaves its target
// alone, a file-like one as a file does.
void RemoveReparsePoint(const NativePath &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                             ? RemoveDirectoryW(path.c_str())
                             : DeleteFileW(path.c_str());
    if (!removed)
        throw Failure(
            "Cannot replace", path,
            ReasonOf(std::error_code(static_cast<int>(GetLastError()), std::system_category())));
}

// A link of any kind, or an entry that is neither an ordinary file nor a
// folder (a device name).
bool IsLinkOrOddEntry(const NativePath &path)
{
    if (IsReparsePoint(path))
        return true;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

void RemoveLink(const NativePath &path)
{
    if (IsReparsePoint(path)) {
        RemoveReparsePoint(path);
        return;
    }
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
        throw Failure("Cannot replace", path, ReasonOf(error));
}

#else

bool IsLinkOrOddEntry(const NativePath &path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

void RemoveLink(const NativePath &path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
        throw Failure("Cannot replace", path, ReasonOf(error));
}

QString ErrnoReason(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// A new file of the user's own beside path, removed again unless kept.
class NewFileBeside
{
public:
    explicit NewFileBeside(const NativePath &path)
    {
        std::string pattern = path.native() + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0)
            throw Failure("Cannot write", path, ErrnoReason(errno));
        name_ = NativePath(std::string(name.data()));
    }
    ~NewFileBeside()
    {
        if (fd_ >= 0)
            close(fd_);
        if (!kept_)
            unlink(name_.c_str());
    }
    NewFileBeside(const NewFileBeside &) = delete;
    NewFileBeside &operator=(const NewFileBeside &) = delete;

    int fd() const { return fd_; }
    const NativePath &name() const { return name_; }
    void keep() { kept_ = true; }

private:
    int fd_ = -1;
    NativePath name_;
    bool kept_ = false;
};

void WriteAll(int fd, const QByteArray &content, const NativePath &path)
{
    for (qsizetype written = 0; written < content.size();) {
        const ssize_t step =
            write(fd, content.constData() + written, static_cast<size_t>(content.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            throw Failure("Cannot write", path, ErrnoReason(step < 0 ? errno : ENOSPC));
        written += step;
    }
}

#endif

// Removes the entry at path when it is a link or anything else that is
// neither an ordinary file nor a folder (a pipe, a socket, a device): the
// link itself goes, what it points at stays.
void RemoveUnlessFileOrFolder(const NativePath &path)
{
    if (IsLinkOrOddEntry(path))
        RemoveLink(path);
}

// Opens the file for reading; on Linux by its bytes, which QFile's own
// opening by name would decode as text first.
void OpenForReading(QFile &file, const NativePath &path)
{
#ifdef _WIN32
    file.setFileName(PathText(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Failure("Cannot open", path, file.errorString());
#else
    OwnedDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw Failure("Cannot open", path, ErrnoReason(errno));
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw Failure("Cannot open", path, file.errorString());
    fd.release();
#endif
}

} // namespace

bool EntryExists(const NativePath &path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool OrdinaryFileExists(const NativePath &path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::status(path, error));
}

void CreateFolderWithParents(const NativePath &path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        throw Failure("Cannot create the folder", path, ReasonOf(error));
}

void ReplaceLinkWithFolder(const NativePath &path)
{
#ifdef _WIN32
    const bool isLink = IsReparsePoint(path);
#else
    std::error_code error;
    const bool isLink = std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
#endif
    if (isLink)
        RemoveLink(path);
    if (!EntryExists(path))
        CreateFolderWithParents(path);
}

std::optional<QByteArray> ReadWholeFile(const NativePath &path, qint64 maxBytes)
{
    QFile file;
    OpenForReading(file, path);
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

#ifdef _WIN32

void ReplaceFileAtomically(const NativePath &path, const QByteArray &content, FileReaders)
{
    // QSaveFile writes to a new file beside the target and renames it over the
    // target on commit; the new file is discarded when it goes out of scope
    // uncommitted. It follows a link to write over what the link points at,
    // so a link is taken away first.
    RemoveUnlessFileOrFolder(path);
    QSaveFile file(PathText(path));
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
}

#else

void ReplaceFileAtomically(const NativePath &path, const QByteArray &content, FileReaders readers)
{
    // rename() replaces a link at path rather than writing through it; taking
    // it away first also clears a pipe or a device out of the way.
    RemoveUnlessFileOrFolder(path);
    // The rename could replace a file its owner made read-only; such a file
    // is kept, as a write into it would be refused.
    if (OrdinaryFileExists(path) && access(path.c_str(), W_OK) != 0) {
        const int number = errno;
        if (number != ENOENT)
            throw Failure("Cannot write", path,
                          QStringLiteral("the file is not writable (%1)").arg(ErrnoReason(number)));
    }
    NewFileBeside file(path);
    // mkostemp makes the file 0600; the umask has no say over fchmod.
    if (readers == FileReaders::Everyone && fchmod(file.fd(), 0644) != 0)
        throw Failure("Cannot write", path, ErrnoReason(errno));
    WriteAll(file.fd(), content, path);
    // The content must be on the disk before the rename makes it the file:
    // otherwise a power cut can leave the new name on an empty file.
    QString reason;
    if (!FlushFileToDisk(file.fd(), &reason))
        throw Failure("Cannot write", path, reason);
    if (rename(file.name().c_str(), path.c_str()) != 0)
        throw Failure("Cannot write", path, ErrnoReason(errno));
    file.keep();
    // The rename lives in the folder, which is flushed in turn. The new file
    // is in place whatever comes of it: some file systems cannot flush a
    // folder, and leave the rename's durability to themselves.
    FlushFolderToDisk(path.has_parent_path() ? path.parent_path() : NativePath("."));
}

#endif

void RemoveFileIfThere(const NativePath &path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return;
    RemoveLink(path);
}

} // namespace platform
