#pragma once

#include "NativePath.h"

#include <QByteArray>

#include <optional>
#include <stdexcept>

namespace platform
{

// A file-system operation failed; the message names the path and the system's
// reason.
class FileSystemError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Paths are the system's own (NativePath.h), so that any name the system
// holds can be used.

// Whether any entry (folder, file, link, ...) of that name is there.
bool EntryExists(const NativePath &path);

// Whether an ordinary file (or a link to one) of that name is there.
bool OrdinaryFileExists(const NativePath &path);

// Creates the folder and any missing parent folders. Throws FileSystemError.
void CreateFolderWithParents(const NativePath &path);

// Makes the entry at path a folder of its own: a symbolic link there (on
// Windows any reparse point: a junction, a link) is replaced by a new, empty
// folder, and what it pointed at stays as it was.
// A missing folder is created with its parents; any other entry is left
// alone. Throws FileSystemError.
void ReplaceLinkWithFolder(const NativePath &path);

// The whole content of a file of at most maxBytes bytes, opened and closed
// here; empty when the file is larger, which is never read whole. Throws
// FileSystemError.
std::optional<QByteArray> ReadWholeFile(const NativePath &path, qint64 maxBytes);

// Puts a file with the given content in place of the one at path, if any:
// the content goes to a new file in the same folder, is flushed to the disk,
// and the new file then replaces the old one in a single rename, itself
// flushed to the disk with the folder. On failure the old file is left as it
// was and the new one is removed. The new file is the user's alone (0600) on
// Linux. Nothing is ever written through a link: a
// symbolic link at path (on Windows any reparse point), or any entry that is
// neither an ordinary file nor a folder, is removed first (the link, not what it points at), so the
// new file takes its place. Throws FileSystemError.
// With readers == FileReaders::Everyone the new file is readable by all
// (0644) on Linux, for a file that another service (a web server) reads.
enum class FileReaders { Owner, Everyone };
void ReplaceFileAtomically(const NativePath &path, const QByteArray &content,
                           FileReaders readers = FileReaders::Owner);

// Removes the entry at path unless it is a folder (a link goes, not what it
// points at); nothing there is no failure. Throws FileSystemError.
void RemoveFileIfThere(const NativePath &path);

} // namespace platform
