#pragma once

// The warnings and worse printed while it lives, still passed on to the
// test log. Header-only: it needs nothing but Qt Core.

#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace testsupport
{

class WarningLog
{
public:
    WarningLog() : previous_(qInstallMessageHandler(&WarningLog::collect)) { current() = this; }
    ~WarningLog()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    const QStringList &lines() const { return lines_; }
    // How many of the lines hold part.
    int count(const QString &part) const
    {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                              [&](const QString &l) { return l.contains(part); }));
    }

private:
    static WarningLog *&current()
    {
        static WarningLog *log = nullptr;
        return log;
    }
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (WarningLog *log = current()) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                log->lines_ << text;
            log->previous_(type, context, text);
        }
    }

    QtMessageHandler previous_;
    QStringList lines_;
};

} // namespace testsupport
