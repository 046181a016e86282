#pragma once

#include "CertificateOverride.h"

#include <QWebEnginePage>

namespace platform
{

class PlayerClicks;

// A page that answers every request for user interaction itself: script
// dialogs, log-ins, permissions, file choosers and client certificates are
// all declined quietly. A certificate error is rejected unless the override
// given, if any, trusts the chain.
//
// The page reaches the desktop only in answer to the player's own click: a
// window it opens on a click hands its address to the user's browser, once
// per click and only for http and https (https only, once the page came over
// HTTPS; HandOverGate decides). Frames of other origins inside the page open
// no windows at all (ForeignFrames). Windows opened without a click,
// other schemes, and navigations to schemes the view does not load itself
// are dropped, each with a line on standard error. Once on HTTPS, the page
// never goes to plain HTTP, by link, script or redirect. A window that the
// engine opened for the player's key or a screen reader's press, with no
// click of the player's behind it, is dropped too, and clickNeeded() says so.
class SilentWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    SilentWebPage(QWebEngineProfile *profile, PlayerClicks &clicks, CertificateOverride trustAnyway,
                  QObject *parent);

signals:
    void clickNeeded();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &origin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    void handOver(const QUrl &address, bool userInitiated);

    PlayerClicks &clicks_;
    // Set once the page has gone to an HTTPS address.
    bool secure_ = false;
};

} // namespace platform
