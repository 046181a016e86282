#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <chrono>

class QWebEnginePage;

namespace platform
{

// Brings a page back when its renderer process dies (killed, out of memory,
// crashed, or unable to start): the page is reloaded once by itself. When the
// renderer dies again within the given time, reloading is left to the player
// and gaveUp() is emitted, at every death, until a page has loaded again: a
// renderer that cannot start at all is not started over and over.
class RendererRestart : public QObject
{
    Q_OBJECT

public:
    RendererRestart(QWebEnginePage &page, std::chrono::milliseconds window);

signals:
    void gaveUp();

private:
    void rendererDied();
    void loadFinished(bool ok);

    QWebEnginePage &page_;
    std::chrono::milliseconds window_;
    // Runs from the last death that was answered with a reload.
    QElapsedTimer sinceRestart_;
    bool givenUp_ = false;
};

} // namespace platform
