/*
 * Flushes cached writes to the disk: on POSIX by fsync, with a folder opened read-only for it; on
 * Windows by FlushFileBuffers on the descriptor's handle, while folders need nothing.
 */
#include "DiskFlush.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>

#include "OwnedDescriptor.h"
#endif

namespace platform
{

#ifdef _WIN32

bool FlushFileToDisk(int fd, QString *reason)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle))
        return true;
    *reason =
        QStringLiteral("the file could not be flushed to the disk (error %1)").arg(GetLastError());
    return false;
}

bool FlushFolderToDisk(const NativePath &)
{
    return true;
}

#else

bool FlushFileToDisk(int fd, QString *reason)
{
    int result;
    // A signal that interrupts fsync (EINTR) is no failure, so the call is retried.
    do {
        result = fsync(fd);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool FlushFolderToDisk(const NativePath &folder)
{
    const OwnedDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QString ignored;
    // A folder that cannot be opened fails too; the reason is dropped, since only a boolean is
    // returned.
    return fd.get() >= 0 && FlushFileToDisk(fd.get(), &ignored);
}

#endif

} // namespace platform
