#pragma once

#include "FormTimer.h"
#include "FormWindow.h"
#include "StartupCache.h"

#include <QIcon>
#include <QString>

#ifdef LAUNCHER_SERVER_QUERY
#include "PollInterval.h"
#endif

#include <future>
#include <memory>
#include <optional>

class ServerLine;
class StartupNetwork;

namespace Ui
{
class Form1;
}

// The launcher's one window. Its controls and their design-time values come
// from Form1.ui; the event procedures below are all of its behaviour, and
// they keep every piece of state in the controls' own properties.
class Form1 : public platform::FormWindow
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Runs the startup sequence, which takes the outcome of the network work
    // from network, then shows the window centred. The news cache is
    // written after that, in the background; the window waits for the
    // write to end only when it is destroyed.
    void loadAndShow(StartupNetwork &network);

    // The launcher's icon at each size it is drawn at; the window takes it
    // right after its first frame.
    static QIcon launcherIcon();

#ifdef LAUNCHER_SERVER_QUERY
    // Shows the live state of the game server that answers server queries
    // at address (IPv4 or IPv6) and port, from the window's first frame on,
    // at the interval's rhythm.
    void watchGameServer(const QString &address, quint16 port,
                         PollInterval interval = PollInterval());
    // The same, read from the document the community's site publishes at
    // statusUrl (HTTPS) instead of asking the game server; caFile, when not
    // empty, names the only certificate authorities trusted (by default the
    // build's).
    void watchPublishedStatus(const QString &statusUrl, const QString &caFile = QString(),
                              PollInterval interval = PollInterval());
    // A notification of the line's still connecting to a session bus that
    // went silent: the process should end without waiting for it.
    bool notificationStillConnecting() const;
#endif

private slots:
    // Play and web links.
    void Label3_Click();
    void Label5_Click();
    void Label8_Click();
    // Tab bar.
    void Label1_Click();
    void Label2_Click();
    void Label6_Click();
    // News indicator.
    void Timer1_Timer();

private:
#ifdef LAUNCHER_SERVER_QUERY
    // The line's offer after "Jouer" and "Site" in the Tab key's order,
    // and the notification's "Jouer" the same as the window's.
    void fitServerLine(ServerLine &line);
#endif
    // The startup sequence; returns the news to keep in the cache, if any.
    std::optional<NewsToCache> Form_Load(StartupNetwork &network);

    std::unique_ptr<Ui::Form1> ui;
    platform::FormTimer Timer1;
    // A hand-over of the play address is on its way: further clicks on
    // "Jouer" wait for its outcome rather than start the game twice.
    bool playPending_ = false;
#ifdef LAUNCHER_SERVER_QUERY
    ServerLine *serverLine_ = nullptr; // a child of the home page
#endif
    // Declared last: destroyed first, it waits for the cache write to end.
    std::future<void> cacheWrite_;
};
