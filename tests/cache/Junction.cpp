#include "Junction.h"

#ifdef _WIN32

#include <QDir>
#include <QtGlobal>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{

// The mount point form of the system's reparse data, which the user-mode
// headers do not declare: a tag, the data's length, then two names in one
// buffer, the name the system follows ("\??\C:\...") and the one it shows.
struct MountPointHeader {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset;
    WORD substituteLength;
    WORD printOffset;
    WORD printLength;
};

// Closes the handle when the scope ends.
class OpenFolder
{
public:
    explicit OpenFolder(const std::wstring &path)
        : handle_(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr))
    {
    }
    ~OpenFolder()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    HANDLE handle() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

bool MakeJunction(const QString &target, const QString &link)
{
    const std::wstring printName = QDir::toNativeSeparators(target).toStdWString();
    const std::wstring substituteName = L"\\??\\" + printName;
    const std::wstring linkPath = QDir::toNativeSeparators(link).toStdWString();
    if (!CreateDirectoryW(linkPath.c_str(), nullptr)) {
        qWarning("cannot make the folder %s", qPrintable(link));
        return false;
    }

    // Both names end with a null character the lengths leave out.
    const std::size_t substituteBytes = substituteName.size() * sizeof(wchar_t);
    const std::size_t printBytes = printName.size() * sizeof(wchar_t);
    const std::size_t namesBytes = substituteBytes + printBytes + 2 * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(MountPointHeader) + namesBytes, 0);
    MountPointHeader header{};
    header.tag = IO_REPARSE_TAG_MOUNT_POINT;
    header.dataLength = static_cast<WORD>(sizeof(MountPointHeader) - 8 + namesBytes);
    header.substituteOffset = 0;
    header.substituteLength = static_cast<WORD>(substituteBytes);
    header.printOffset = static_cast<WORD>(substituteBytes + sizeof(wchar_t));
    header.printLength = static_cast<WORD>(printBytes);
    std::memcpy(buffer.data(), &header, sizeof header);
    unsigned char *names = buffer.data() + sizeof header;
    std::memcpy(names, substituteName.data(), substituteBytes);
    std::memcpy(names + header.printOffset, printName.data(), printBytes);

    const OpenFolder folder(linkPath);
    DWORD returned = 0;
    if (folder.handle() == INVALID_HANDLE_VALUE ||
        !DeviceIoControl(folder.handle(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                         static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr)) {
        qWarning("cannot make %s a junction (error %lu)", qPrintable(link), GetLastError());
        RemoveDirectoryW(linkPath.c_str());
        return false;
    }
    return true;
}

#endif
