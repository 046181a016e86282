#pragma once

// A bare TCP server on 127.0.0.1, on a port the system picks, for faults that
// need exact control of the bytes on the wire: a body cut short, a server
// that accepts and never answers, a tiny proxy. Each connection runs the
// handler on its own thread; the destructor stops and joins them all.
//
//     testsupport::RawServer server([](testsupport::RawConnection &c) {
//         c.readRequest();
//         c.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort");
//     });                                      // closed on return: 5 bytes missing
//     QVERIFY(server.start());
//     fetch(server.url("/"));

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport
{

class RawConnection
{
public:
    RawConnection(int socket, int stopSignal) : socket_(socket), stopSignal_(stopSignal) {}

    // The next request's head, up to and including the blank line; empty when
    // the peer closed or the server is stopping.
    std::string readRequest();
    // Sends all of data; false when the peer has gone.
    bool write(std::string_view data);
    // Keeps the connection open, silent, until the server stops.
    void holdUntilStopped();
    // Waits for the given time; false when the server stops first.
    bool pause(std::chrono::milliseconds time);

private:
    // Waits for the socket; false once the server is stopping.
    bool waitReadable();

    int socket_;
    int stopSignal_;
    std::string received_;
};

class RawServer
{
public:
    using Handler = std::function<void(RawConnection &)>;

    explicit RawServer(Handler handler);
    ~RawServer();
    RawServer(const RawServer &) = delete;
    RawServer &operator=(const RawServer &) = delete;

    bool start();
    int port() const { return port_; }
    QString url(const QString &path) const;
    // Connections accepted so far.
    int connections() const { return connections_.load(); }

private:
    void acceptLoop();

    Handler handler_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = -1;
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    std::mutex workersMutex_;
    std::vector<std::thread> workers_;
};

} // namespace testsupport
