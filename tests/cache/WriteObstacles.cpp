/*
 * Sets up real write failures on Linux for the tests: a read-only file, a per-process file size
 * limit, or a small tmpfs over a folder. Each function saves what it changes, makes the change,
 * and returns an object whose destructor restores the saved state. On failure it returns no
 * object, only the reason. Elsewhere each function returns a reason without touching anything.
 */
#include "WriteObstacles.h"

#include <QFile>

#ifdef __linux__
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

#ifdef __linux__

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// An open file descriptor, closed on destruction.
class Descriptor
{
public:
    // A negative fd, from a failed open, is never closed.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Sets or clears the immutable flag; an error number, or 0.
int SetImmutable(const QByteArray &path, bool immutable)
{
    // O_NONBLOCK keeps open from waiting on a FIFO or device; read-only access is enough for the
    // flag ioctls.
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return errno;
    int flags = 0;
    // The flags are read first, so that only the immutable bit changes.
    if (::ioctl(file.get(), FS_IOC_GETFLAGS, &flags) != 0)
        return errno;
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    if (::ioctl(file.get(), FS_IOC_SETFLAGS, &flags) != 0)
        return errno;
    return 0;
}

class ReadOnlyFile : public WriteObstacle
{
public:
    ReadOnlyFile(QByteArray path, mode_t oldMode, bool immutable)
        : path_(std::move(path)), oldMode_(oldMode), immutable_(immutable)
    {
    }
    ~ReadOnlyFile() override
    {
        // Linux refuses chmod on an immutable file, so the flag is cleared before the mode is
        // restored.
        if (immutable_)
            SetImmutable(path_, false);
        ::chmod(path_.constData(), oldMode_);
    }

private:
    QByteArray path_;
    mode_t oldMode_;
    bool immutable_;
};

class FileSizeLimit : public WriteObstacle
{
public:
    FileSizeLimit(const struct rlimit &oldLimit, const struct sigaction &oldAction)
        : oldLimit_(oldLimit), oldAction_(oldAction)
    {
    }
    ~FileSizeLimit() override
    {
        ::setrlimit(RLIMIT_FSIZE, &oldLimit_);
        ::sigaction(SIGXFSZ, &oldAction_, nullptr);
    }

private:
    struct rlimit oldLimit_;
    struct sigaction oldAction_;
};

class Mount : public WriteObstacle
{
public:
    explicit Mount(QByteArray target) : target_(std::move(target)) {}
    // MNT_DETACH unmounts even while files under the mount are still open.
    ~Mount() override { ::umount2(target_.constData(), MNT_DETACH); }

private:
    QByteArray target_;
};

#endif

} // namespace

ObstacleOrReason MakeFileReadOnly(const QString &path)
{
#ifdef __linux__
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat status {
    };
    if (::stat(nativePath.constData(), &status) != 0)
        return {nullptr, "stat: " + SystemReason(errno)};
    // 0444: nobody may write, by permission bits.
    if (::chmod(nativePath.constData(), S_IRUSR | S_IRGRP | S_IROTH) != 0)
        return {nullptr, "chmod: " + SystemReason(errno)};
    const bool root = ::geteuid() == 0;
    // 07777 keeps the permission, setuid, setgid and sticky bits without the file type. The object
    // exists before the immutable step, so a failure there still restores the mode when the unused
    // object is destroyed on return.
    auto obstacle = std::make_unique<ReadOnlyFile>(nativePath, status.st_mode & 07777, root);
    if (root) {
        const int error = SetImmutable(nativePath, true);
        if (error != 0)
            return {nullptr, "running as root, which ignores permission bits, and the file system "
                             "refuses the immutable flag (needs CAP_LINUX_IMMUTABLE and ext4, "
                             "xfs, btrfs or tmpfs): " +
                                 SystemReason(error)};
    }
    return {std::move(obstacle), {}};
#else
    Q_UNUSED(path);
    return {nullptr, "only written for Linux"};
#endif
}

ObstacleOrReason LimitFileSize(long long bytes)
{
#ifdef __linux__
    struct rlimit oldLimit {
    };
    if (::getrlimit(RLIMIT_FSIZE, &oldLimit) != 0)
        return {nullptr, "getrlimit: " + SystemReason(errno)};
    struct sigaction ignore {
    };
    // Ignored, SIGXFSZ no longer kills the process, and a write past the limit fails with EFBIG.
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldAction {
    };
    if (::sigaction(SIGXFSZ, &ignore, &oldAction) != 0)
        return {nullptr, "sigaction: " + SystemReason(errno)};
    // Made before setrlimit, so a setrlimit failure still restores the old SIGXFSZ action.
    auto obstacle = std::make_unique<FileSizeLimit>(oldLimit, oldAction);
    struct rlimit limit = oldLimit;
    // Only the soft limit changes; a value above the hard limit makes setrlimit fail, and the
    // reason is returned.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return {nullptr, "setrlimit: " + SystemReason(errno)};
    return {std::move(obstacle), {}};
#else
    Q_UNUSED(bytes);
    return {nullptr, "only written for Linux"};
#endif
}

ObstacleOrReason MountSmallFileSystem(const QString &folder, long long bytes)
{
#ifdef __linux__
    const QByteArray target = QFile::encodeName(folder);
    // For 4096 bytes the options are "size=4096,mode=0755"; a write beyond the size finds the file
    // system full.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) !=
        0)
        return {nullptr, "mounting a tmpfs needs root with CAP_SYS_ADMIN: " + SystemReason(errno)};
    return {std::make_unique<Mount>(target), {}};
#else
    Q_UNUSED(folder);
    Q_UNUSED(bytes);
    return {nullptr, "only written for Linux"};
#endif
}
