#pragma once

#include <QWebEngineView>

class QWebEngineProfile;

namespace platform
{

class PlayerClicks;

// The embedded HTML view. It keeps nothing between starts (its own
// off-the-record profile), never shows a dialog, and hands an address its
// page opens in a new window to the user's browser only in answer to the
// player's click (SilentWebPage says what else it refuses).
class SilentWebView : public QWebEngineView
{
    Q_OBJECT

public:
    // Trusts the authorities of the build's CA file, if it has one, besides
    // the system's.
    explicit SilentWebView(QWidget *parent = nullptr);
    // Trusts those of caFile instead.
    SilentWebView(QWidget *parent, const QString &caFile);
    ~SilentWebView() override;

private:
    QWebEngineProfile *m_profile;
    PlayerClicks *m_clicks;
};

} // namespace platform
