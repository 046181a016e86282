#include "ReapedChild.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace platform
{
namespace
{

// Where there is no process descriptor to watch, how often the child is
// looked at.
constexpr int PollMilliseconds = 200;

// The spawn's file actions and attributes, released with the scope.
class SpawnSettings
{
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        // Nothing to read: the launcher's standard input is not the child's.
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Nor the launcher's files and sockets, which would otherwise stay open
        // as long as the application runs.
        posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
        // Signals as a freshly started program has them, whatever the
        // launcher's threads block or ignore (a library may ignore SIGPIPE).
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                   POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    const posix_spawn_file_actions_t *actions() const { return &actions_; }
    const posix_spawnattr_t *attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// A descriptor that becomes readable when the process ends (Linux 5.3 on),
// close-on-exec; -1 where the kernel has none. Called through syscall, as
// Debian 12's C library declares its wrapper for C only.
int openPidFd(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

} // namespace

ReapedChild *ReapedChild::start(const QString &program, const QStringList &arguments,
                                QObject *parent)
{
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const SpawnSettings settings;
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv.front(), settings.actions(), settings.attributes(), argv.data(),
                     environ) != 0)
        return nullptr;
    return new ReapedChild(pid, parent);
}

ReapedChild::ReapedChild(pid_t pid, QObject *parent) : QObject(parent), pid_(pid)
{
    // The child cannot have been reaped yet, so the descriptor is its own
    // even when it has already ended.
    pidFd_ = openPidFd(pid_);
    if (pidFd_ >= 0) {
        exitWatch_ = new QSocketNotifier(pidFd_, QSocketNotifier::Read, this);
        connect(exitWatch_, &QSocketNotifier::activated, this, &ReapedChild::reapIfEnded);
    } else {
        poll_ = new QTimer(this);
        connect(poll_, &QTimer::timeout, this, &ReapedChild::reapIfEnded);
        poll_->start(PollMilliseconds);
    }
}

ReapedChild::~ReapedChild()
{
    stopWatching();
    if (pidFd_ >= 0)
        ::close(pidFd_);
}

void ReapedChild::stopWatching()
{
    // Once the child is reaped its descriptor stays readable for good.
    if (exitWatch_)
        exitWatch_->setEnabled(false);
    if (poll_)
        poll_->stop();
}

void ReapedChild::reapIfEnded()
{
    if (pid_ <= 0)
        return;
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(pid_, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return;
    // Reaped elsewhere (SIGCHLD ignored), the child's status is lost: it is
    // not known to have failed.
    const bool success = reaped < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid_ = 0;
    stopWatching();
    deleteLater();
    emit ended(success);
}

} // namespace platform
