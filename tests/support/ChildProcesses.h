#pragma once

// The processes this one started that it has not reaped yet, zombies
// included, as the kernel lists them (where it does not, none).
// Header-only: it needs nothing but Qt Core.

#include <QDir>
#include <QFile>
#include <QStringList>

namespace testsupport
{

inline QStringList unreapedChildren()
{
    QStringList children;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks.filePath(task + QStringLiteral("/children")));
        if (list.open(QIODevice::ReadOnly))
            children
                << QString::fromLatin1(list.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return children;
}

} // namespace testsupport
