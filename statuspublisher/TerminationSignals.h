#pragma once

// SIGTERM and SIGINT as a Qt signal: they are blocked in the calling thread,
// and so in every thread it starts later, and read from a signalfd on the
// event loop, so that the program ends between two rounds, never inside a
// file write. Make it in the main thread before any other thread starts
// (Linux).

#include "OwnedDescriptor.h"

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace statuspublisher
{

class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the signals could not be set up.
    bool valid() const { return m_notifier != nullptr; }

signals:
    void received();

private:
    void read();

    platform::OwnedDescriptor m_fd;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace statuspublisher
