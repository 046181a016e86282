#pragma once

// Linux only: a program started as a child of the launcher and reaped when it
// ends, without the launcher ever waiting for it or stopping it.

#include <QObject>
#include <QStringList>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace platform
{

// The child runs in a session of its own (a terminal the launcher was started
// from may close without taking it along), reads nothing (its standard input
// is /dev/null), writes to the launcher's own output and error streams, so
// that it holds no pipe that could break when the launcher goes, and gets no
// other descriptor of the launcher's.
// ended(success) reports its end once it is reaped, and the object then
// deletes itself. Destroyed before, it neither waits for the child nor stops
// it: the child goes on, and is reaped by the system once the launcher has
// ended.
class ReapedChild : public QObject
{
    Q_OBJECT

public:
    // Starts the program, looked up in PATH; nullptr when it could not be
    // started.
    static ReapedChild *start(const QString &program, const QStringList &arguments,
                              QObject *parent);
    ~ReapedChild() override;

    ReapedChild(const ReapedChild &) = delete;
    ReapedChild &operator=(const ReapedChild &) = delete;

    pid_t pid() const { return pid_; }

signals:
    // The child ended: success when it exited with status 0.
    void ended(bool success);

private:
    ReapedChild(pid_t pid, QObject *parent);
    void reapIfEnded();
    void stopWatching();

    pid_t pid_;
    // Readable once the child has ended; -1 where the kernel offers none, and
    // the child is then looked at on a timer.
    int pidFd_ = -1;
    QSocketNotifier *exitWatch_ = nullptr;
    QTimer *poll_ = nullptr;
};

} // namespace platform
