#pragma once

// The status page's web view as the form holds it: a light widget that keeps
// the view's place, size and stacking in the form and starts the web engine
// only once its window has been painted for the first time and a page has
// been asked for, so that the window comes up before any of Chromium does.
// Until a document has come (the site's, whatever its HTTP status, or the
// program's own page), the widget shows what lies behind it. When the
// engine cannot show anything (its module or its helper program missing, its
// start failing, its renderer dying again and again), a StatusNotice in the
// widget's place says so in French, with "Réessayer" where that can help.

#include "EngineFailure.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace platform
{

class StatusNotice;
class PageKeyboard;
class ViewWindow;

class DeferredWebView : public QWidget
{
    Q_OBJECT
    // The page of the program's own that the view shows when a page cannot be
    // reached at all (a resource or file path); handed to the view once made.
    Q_PROPERTY(QString unreachablePage READ unreachablePage WRITE setUnreachablePage)

public:
    explicit DeferredWebView(QWidget *parent = nullptr);
    ~DeferredWebView() override;

    // Loads url. Before the engine runs, the address is kept and loaded as
    // soon as the engine's view exists.
    void setUrl(const QUrl &url);
    QUrl url() const { return url_; }

    QString unreachablePage() const { return unreachablePage_; }
    void setUnreachablePage(const QString &path);
    // HTML of the program's own that the unreachable page shows in its
    // place for "{{details}}", and the notice below its message, brought up
    // to date while they show. Plain enough (paragraphs, a table) for Qt's
    // rich text too.
    void setUnreachableDetails(const QString &html);
    QString unreachableDetails() const { return unreachableDetails_; }
    // The details are where the player can read them: this widget is shown
    // (its window and the page around it too), with the notice or the
    // view's page of the program's own in its place.
    bool unreachableDetailsShown() const;

    // The engine's view (a SilentWebView) once it has been made, else null.
    QWidget *view() const { return view_; }

    // The notice shown in the view's place, else null.
    StatusNotice *notice() const;

    // The web engine module; by default the one installed with the program.
    // Empty: this build has none.
    void setEngineModule(const QString &path) { enginePath_ = path; }

signals:
    // The engine's view has been made and asked for the page.
    void viewCreated();
    // A page has loaded and now shows in this widget's place.
    void pageShown();
    // The notice took the view's place.
    void noticeShown();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onDocumentShown();
    void onRenderingStopped();

private:
    enum class Engine { NotStarted, Running, Unavailable };

    void watchWindow();
    void startEngineWhenDue();
    void startEngine();
    void placeView();
    QRect shownPart() const;
    void showNotice(EngineFailure failure);
    void retry();

    QUrl url_;
    QString enginePath_;
    QString unreachablePage_;
    QString unreachableDetails_;
    QPointer<QWidget> watchedWindow_;
    bool windowPainted_ = false;
    Engine engine_ = Engine::NotStarted;
    // The view lives in a top-level widget of its own, whose native window
    // is embedded here once a page has loaded: a web view placed among the
    // form's widgets would make Qt re-create the form's window for OpenGL,
    // and the window would flicker. Destroyed before the container.
    std::unique_ptr<ViewWindow> viewWindow_;
    QWidget *view_ = nullptr;
    QWidget *container_ = nullptr;
    StatusNotice *notice_ = nullptr;
    EngineFailure failure_ = EngineFailure::NoModule;
    // "Réessayer" reloaded a stopped page, and no page has shown since.
    bool reloadedByPlayer_ = false;
    PageKeyboard *keyboard_;
};

} // namespace platform
