#include "InputLifeline.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace proxyquery
{

void exitWhenInputEnds()
{
    std::thread([] {
        for (;;) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (::poll(&input, 1, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // Whatever is written is read and dropped; only the end counts.
            char buffer[256];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                break;
        }
        // The process's other threads may be stuck in the proxy library:
        // nothing is torn down, nothing waited for.
        ::_exit(1);
    }).detach();
}

} // namespace proxyquery
