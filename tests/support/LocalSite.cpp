#include "LocalSite.h"

#include "TemporaryCa.h"

#include <chrono>

namespace testsupport
{

LocalSite::LocalSite(const TemporaryCa *tls) : tls_(tls != nullptr)
{
    // The certificate and key are read from the authority's files. If they fail to load,
    // is_valid() reports it later and start() returns false.
    if (tls)
        server_ = std::make_unique<httplib::SSLServer>(tls->certificateFile().toLocal8Bit(),
                                                       tls->keyFile().toLocal8Bit());
    else
        server_ = std::make_unique<httplib::Server>();
}

LocalSite::~LocalSite()
{
    // A site that was never started has no thread, so there is nothing to stop or join.
    if (!thread_.joinable())
        return;
    // stop() only reaches a server that is already listening.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // If stop() ran before the thread had entered listen, that call would then serve forever and
    // join() would never return; the wait is bounded at ten seconds.
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    server_->stop();
    thread_.join();
}

bool LocalSite::start()
{
    if (!server_->is_valid())
        return false;
    // The port stays -1 until this returns, so url() before start() gives ":-1".
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

QString LocalSite::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port_)
        .arg(path);
}

} // namespace testsupport
