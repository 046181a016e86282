/*
 * Runs a TCP listener on a loopback port the system picks. An acceptor thread hands each accepted
 * socket to a new worker thread running the handler with a RawConnection. Shutdown works through a
 * pipe: every wait polls its read end, and the destructor closes the write end, which makes that
 * end report a hang-up everywhere at once. start() must succeed before any connection is served;
 * the destructor joins the acceptor, then every worker.
 */
#include "RawServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport
{

bool RawConnection::waitReadable()
{
    pollfd fds[2] = {{socket_, POLLIN, 0}, {stopSignal_, POLLIN, 0}};
    // poll is retried on error, such as an interrupted call, with the same set.
    while (poll(fds, 2, -1) < 0) {
    }
    // Closing the stop pipe's write end shows as POLLHUP (or POLLIN) on its read end; either one
    // means stop.
    return (fds[1].revents & (POLLIN | POLLHUP)) == 0;
}

std::string RawConnection::readRequest()
{
    for (;;) {
        // Bytes after the blank line stay in received_ for the next call, so pipelined requests
        // are split correctly.
        const std::size_t end = received_.find("\r\n\r\n");
        if (end != std::string::npos) {
            std::string head = received_.substr(0, end + 4);
            received_.erase(0, end + 4);
            return head;
        }
        if (!waitReadable())
            return {};
        char buffer[4096];
        const ssize_t count = recv(socket_, buffer, sizeof buffer, 0);
        // Zero means the peer closed, and a negative count means an error; both give an empty
        // head.
        if (count <= 0)
            return {};
        received_.append(buffer, static_cast<std::size_t>(count));
    }
}

bool RawConnection::write(std::string_view data)
{
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return rather than SIGPIPE.
        // Partial sends are resumed from where they stopped.
        const ssize_t sent = send(socket_, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void RawConnection::holdUntilStopped()
{
    pollfd stop = {stopSignal_, POLLIN, 0};
    // Returns only once the stop pipe reports an event, that is, at shutdown.
    while (poll(&stop, 1, -1) <= 0) {
    }
}

bool RawConnection::pause(std::chrono::milliseconds time)
{
    pollfd stop = {stopSignal_, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + time;
    for (;;) {
        // Rounding up keeps a remaining 0.4 ms from becoming a zero timeout that returns early.
        // The loop re-measures after each wake-up.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        const int ready = poll(&stop, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return false;
    }
}

RawServer::RawServer(Handler handler) : handler_(std::move(handler)) {}

RawServer::~RawServer()
{
    // Wakes the acceptor and every worker blocked in a poll on the read end.
    if (stopPipe_[1] >= 0)
        close(stopPipe_[1]); // wakes every wait on the read end
    // The acceptor is joined first, so that no new worker is added to workers_ while it is
    // iterated without the mutex.
    if (acceptor_.joinable())
        acceptor_.join();
    for (std::thread &worker : workers_)
        worker.join();
    // The read end is closed only after every thread that polls it has finished.
    if (stopPipe_[0] >= 0)
        close(stopPipe_[0]);
    if (listener_ >= 0)
        close(listener_);
}

bool RawServer::start()
{
    if (pipe(stopPipe_) != 0)
        return false;
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose. getsockname then reports the chosen port, which fills port_.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
    return true;
}

QString RawServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

void RawServer::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        // Any event on the stop pipe ends the loop, even when a connection is also pending.
        if (fds[1].revents != 0)
            return;
        const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        ++connections_;
        const std::lock_guard<std::mutex> lock(workersMutex_);
        // Workers are never detached; the destructor joins each one. The socket is closed after
        // the handler returns, which is what ends each response.
        workers_.emplace_back([this, socket] {
            RawConnection connection(socket, stopPipe_[0]);
            handler_(connection);
            close(socket);
        });
    }
}

} // namespace testsupport
