#pragma once

#include <QWebEnginePage>

namespace platform
{

// A page that answers every request for user interaction itself: script
// dialogs, log-ins, permissions, file choosers and client certificates are
// all declined quietly. A certificate error is rejected unless the chain
// ends in one of the authorities of the build's CA file, when it has one.
class SilentWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    SilentWebPage(QWebEngineProfile *profile, QObject *parent);

protected:
    void javaScriptAlert(const QUrl &origin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
};

} // namespace platform
