#pragma once

#include <QWebEngineView>

class QWebEngineProfile;

namespace platform
{

// The embedded HTML view. It keeps nothing between starts (its own
// off-the-record profile), never shows a dialog of its own, and hands pages
// that ask for a new window to the user's browser.
class SilentWebView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit SilentWebView(QWidget *parent = nullptr);
    ~SilentWebView() override;

private:
    QWebEngineProfile *m_profile;
};

} // namespace platform
