#include "SilentWebPage.h"

#include "AddressPolicy.h"
#include "ClipboardGuard.h"
#include "ForeignFrames.h"
#include "HandOverGate.h"
#include "OpenAddress.h"

#include <QAuthenticator>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace platform
{
namespace
{

// Addresses come from the page: percent-encoded, so that no control
// character reaches the log, and cut short.
QString forLog(const QUrl &address)
{
    constexpr int MaxLength = 200;
    const QString text = QString::fromLatin1(address.toEncoded());
    return text.size() <= MaxLength ? text : text.left(MaxLength) + QStringLiteral("...");
}

void dropped(const char *what, const QUrl &address)
{
    qWarning().noquote() << "Status page:" << what << forLog(address);
}

} // namespace

SilentWebPage::SilentWebPage(QWebEngineProfile *profile, PlayerClicks &clicks,
                             CertificateOverride trustAnyway, QObject *parent)
    : QWebEnginePage(profile, parent), clicks_(clicks)
{
    // The engine's own popup blocker: without a click, window.open() fails
    // in the page before it gets here.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // Scripts never read or write the clipboard by themselves either.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    keepClipboardAway(*this);
    // The engine does not say which frame opened a window: a frame of
    // another origin (a third party's widget or advertisement) could
    // otherwise spend the player's click on a hand-over.
    keepForeignFramesFromPopups(*this);
    connect(this, &QWebEnginePage::certificateError, this,
            [trustAnyway = std::move(trustAnyway)](QWebEngineCertificateError error) {
                if (trustAnyway && error.isOverridable() &&
                    trustAnyway(error.certificateChain(), error.url().host()))
                    error.acceptCertificate();
                else
                    error.rejectCertificate();
            });
    // A null authenticator cancels the log-in.
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator) { *authenticator = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator, const QString &) {
                *authenticator = QAuthenticator();
            });
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::selectClientCertificate, this,
            [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    // No new window is ever opened in the launcher: the request is left
    // unanswered, and the address goes to the user's browser or nowhere.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                handOver(request.requestedUrl(), request.isUserInitiated());
            });
}

void SilentWebPage::handOver(const QUrl &address, bool userInitiated)
{
    switch (JudgeHandOver(address, userInitiated, secure_, clicks_)) {
    case HandOver::Allowed:
        openAddress(address.toString(QUrl::FullyEncoded));
        return;
    case HandOver::NoUserGesture:
        dropped("dropped a window opened without a click:", address);
        return;
    case HandOver::NotWebAddress:
        dropped("dropped an address that is not a web address:", address);
        return;
    case HandOver::LeavesHttps:
        dropped("refused to leave HTTPS for", address);
        return;
    case HandOver::NoPlayerClick:
        dropped("dropped a window that no click of the player's is left for:", address);
        emit clickNeeded();
        return;
    }
}

bool SilentWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // The web engine hands addresses of other schemes to the desktop once
    // they are accepted here.
    if (!MayLoadInView(url)) {
        dropped("refused to go to", url);
        return false;
    }
    if (LeavesHttps(url, secure_)) {
        dropped("refused to leave HTTPS for", url);
        return false;
    }
    if (isMainFrame && url.scheme() == QLatin1String("https"))
        secure_ = true;
    return true;
}

void SilentWebPage::javaScriptAlert(const QUrl &, const QString &) {}

bool SilentWebPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool SilentWebPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

QStringList SilentWebPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    return {};
}

} // namespace platform
