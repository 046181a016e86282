#pragma once

#include <QEvent>
#include <QPointer>
#include <QWebEngineView>

class QWebEngineProfile;

namespace platform
{

class UnreachablePage;

// The embedded HTML view. It keeps nothing between starts (its own
// off-the-record profile), never shows a dialog of its own, and hands pages
// that ask for a new window to the user's browser. Its pages are asked for
// in French. When a page cannot be reached at all, the view shows the page
// of the program's own named by unreachablePage (a resource or file path),
// if any.
class SilentWebView : public QWebEngineView
{
    Q_OBJECT
    Q_PROPERTY(QString unreachablePage READ unreachablePage WRITE setUnreachablePage)

public:
    explicit SilentWebView(QWidget *parent = nullptr);
    ~SilentWebView() override;

    QString unreachablePage() const { return m_unreachablePath; }
    void setUnreachablePage(const QString &path);

protected:
    bool event(QEvent *event) override;

private:
    void keepTabOrder(QEvent::Type type, const QObject *child);

    QWebEngineProfile *m_profile;
    UnreachablePage *m_unreachable;
    QString m_unreachablePath;
    QPointer<QWidget> m_follower;
};

} // namespace platform
