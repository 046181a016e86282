// The proxy query program: asks the system's proxy settings (libproxy, as
// Qt Network does on Linux, read the same way) which proxy to use for one
// address, and prints the answer as one line (ProxyAnswerLine.h). The
// launcher runs it as a child process, so that a proxy script that never
// returns can be ended by killing the process, which no thread of the
// launcher's own could be. It links neither Qt nor libcurl: it starts while
// the launcher's window is being built, and whatever it loads is taken from
// the window's time on a machine with few cores.
//
// Usage: proxy-query URL   (standard input held open by the caller)
// Exits 0 once the line is printed, 1 when standard input ends first,
// 2 on a wrong command line, 3 when the answer could not be had or written.

#include "InputLifeline.h"
#include "Libproxy.h"
#include "LibproxyAnswer.h"
#include "ProxyAnswerLine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>

namespace
{

bool writeAll(const std::string &text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t wrote = ::write(STDOUT_FILENO, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        written += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: proxy-query URL\n", stderr);
        return 2;
    }
    proxyquery::exitWhenInputEnds();
    const std::string url = argv[1];
    try {
        const std::string line = proxyquery::formatProxyAnswer(
            proxyquery::proxySettingFromLibproxy(proxyquery::libproxyProxiesFor(url)));
        return writeAll(line) ? 0 : 3;
    } catch (const std::exception &) {
        return 3;
    }
}
