#include "SilentWebPage.h"

#include "AppConfig.h"
#include "CertificateTrust.h"
#include "OpenAddress.h"

#include <QAuthenticator>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace platform
{

SilentWebPage::SilentWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
        const QString caFile = QString::fromUtf8(app::CaFile);
        if (!caFile.isEmpty() && error.isOverridable() &&
            chainEndsInAuthorityOf(error.certificateChain(), error.url().host(), caFile))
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
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [](QWebEngineNewWindowRequest &request) {
                openAddress(request.requestedUrl().toString(QUrl::FullyEncoded));
            });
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
