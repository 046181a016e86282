#pragma once

#include <QString>

#include <memory>

// Real ways to make writing a file fail, each undone when its object is
// destroyed. They work for root too, which ignores permission bits.
class WriteObstacle
{
public:
    virtual ~WriteObstacle() = default;
};

// An obstacle in place, or why it cannot be put in place on this machine.
struct ObstacleOrReason {
    std::unique_ptr<WriteObstacle> obstacle;
    QString whyNot;
};

// The file becomes read-only: its permission bits, and for root also the
// file system's immutable flag.
ObstacleOrReason MakeFileReadOnly(const QString &path);

// Writes beyond the given size fail with "File too large" in this process
// (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write returns an error).
ObstacleOrReason LimitFileSize(long long bytes);

// A small, empty tmpfs mounted on the folder, so that a larger write finds the
// disk full.
ObstacleOrReason MountSmallFileSystem(const QString &folder, long long bytes);
