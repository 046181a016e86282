#include "TerminationSignals.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace statuspublisher
{
namespace
{

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// Blocks the signals and opens a descriptor that reads them; -1 on failure.
int blockedSignalsDescriptor()
{
    const sigset_t set = terminationSet();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        return -1;
    return signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent), m_fd(blockedSignalsDescriptor())
{
    if (m_fd.get() < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd.get(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::read);
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::read()
{
    signalfd_siginfo info;
    bool any = false;
    // Every signal waiting is taken, so the descriptor goes quiet.
    while (::read(m_fd.get(), &info, sizeof info) == ssize_t(sizeof info))
        any = true;
    if (any)
        emit received();
}

} // namespace statuspublisher
