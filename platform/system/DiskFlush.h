#pragma once

// Making written data survive a power cut: the system's write cache is
// flushed to the disk for one file, or for the entries of one folder.

#include "NativePath.h"

#include <QString>

namespace platform
{

// Flushes the file open as the C runtime descriptor fd (QFileDevice::handle())
// to the disk. False, with the system's reason, when that failed.
bool FlushFileToDisk(int fd, QString *reason);

// Flushes a folder's entries (a rename in it, say) to the disk; false when
// that failed or the system cannot. Windows has no such flush: its file
// systems journal renames themselves, and this returns true there.
bool FlushFolderToDisk(const NativePath &folder);

} // namespace platform
