#include "DeferredWebView.h"

#include "EngineFailure.h"
#include "EngineSandbox.h"
#include "PageAccessible.h"
#include "PageKeyboard.h"
#include "StatusNotice.h"
#include "ViewWindow.h"
#include "WebEngineHelper.h"
#include "WebEngineStartup.h"
#include "WebViewEngine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QLibrary>
#include <QWindow>

namespace platform
{
namespace
{

// The module sits at the same place relative to the executable in the build
// tree and once installed (WEBVIEW_ENGINE_PATH comes from the build; empty
// in a build without it).
QString engineModulePath()
{
    const QString relative = QStringLiteral(WEBVIEW_ENGINE_PATH);
    if (relative.isEmpty())
        return {};
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

} // namespace

DeferredWebView::DeferredWebView(QWidget *parent)
    : QWidget(parent), enginePath_(engineModulePath()), keyboard_(new PageKeyboard(*this))
{
    // The status page's place in the form's tab order, between the tabs and
    // the provider's link.
    setFocusPolicy(Qt::TabFocus);
    installPageAccessibility();
    watchWindow();
}

DeferredWebView::~DeferredWebView()
{
    // The container would delete the view window's native window, which
    // belongs to the widget: the widget goes first and takes its window.
    viewWindow_.reset();
}

void DeferredWebView::setUrl(const QUrl &url)
{
    url_ = url;
    if (view_)
        view_->setProperty("url", url_);
    else
        startEngineWhenDue();
}

StatusNotice *DeferredWebView::notice() const
{
    return notice_ && !notice_->isHidden() ? notice_ : nullptr;
}

void DeferredWebView::setUnreachablePage(const QString &path)
{
    unreachablePage_ = path;
    if (view_)
        view_->setProperty("unreachablePage", path);
}

void DeferredWebView::setUnreachableDetails(const QString &html)
{
    unreachableDetails_ = html;
    if (view_)
        view_->setProperty("unreachableDetails", html);
    if (notice_)
        notice_->setDetails(html);
}

bool DeferredWebView::unreachableDetailsShown() const
{
    if (!isVisible())
        return false;
    if (notice())
        return true;
    if (!view_ || !container_ || container_->isHidden())
        return false;
    // The view's own page, asked by name: this widget does not link the
    // engine.
    const QObject *page = view_->findChild<QObject *>(QStringLiteral("unreachablePage"));
    return page && page->property("covered").toBool();
}

bool DeferredWebView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchWindow();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        placeView();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void DeferredWebView::watchWindow()
{
    if (windowPainted_ || watchedWindow_ == window())
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
}

bool DeferredWebView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Paint && !windowPainted_) {
        windowPainted_ = true;
        watchedWindow_->removeEventFilter(this);
        // Queued, so that the engine starts once this paint has been handed
        // to the window system, not before.
        QMetaObject::invokeMethod(this, &DeferredWebView::startEngineWhenDue, Qt::QueuedConnection);
    }
    return false;
}

void DeferredWebView::startEngineWhenDue()
{
    if (windowPainted_ && engine_ == Engine::NotStarted && !url_.isEmpty())
        startEngine();
}

void DeferredWebView::startEngine()
{
    if (enginePath_.isEmpty()) {
        showNotice(EngineFailure::NotBuilt);
        return;
    }
    // Qt WebEngine ends the process when its helper program is missing.
    if (!webEngineHelperStartable()) {
        qWarning().noquote() << "Web view: the web engine's helper program is missing";
        showNotice(EngineFailure::NoHelper);
        return;
    }
    // And when its sandbox refuses the user (root).
    if (webEngineRefusesThisUser()) {
        qWarning().noquote() << "Web view: the web engine's sandbox does not run as root";
        showNotice(EngineFailure::RunAsRoot);
        return;
    }
    prepareWebEngineStart();
    // The module stays loaded for the rest of the process: QLibrary unloads
    // only when asked to.
    QLibrary module(enginePath_);
    const auto create = reinterpret_cast<CreateWebView>(module.resolve(CreateWebViewSymbol));
    if (!create) {
        qWarning().noquote() << "Web view: no web engine:" << module.errorString();
        showNotice(EngineFailure::NoModule);
        return;
    }
    QWidget *view = create();
    if (!view) {
        showNotice(EngineFailure::StartFailed);
        return;
    }
    engine_ = Engine::Running;
    viewWindow_ = std::make_unique<ViewWindow>(*this);
    view_ = view;
    viewWindow_->setView(view_);
    connect(view_, SIGNAL(documentShown()), this, SLOT(onDocumentShown()));
    connect(view_, SIGNAL(renderingStopped()), this, SLOT(onRenderingStopped()));
    placeView();
    view_->setProperty("unreachablePage", unreachablePage_);
    view_->setProperty("unreachableDetails", unreachableDetails_);
    view_->setProperty("url", url_);
    emit viewCreated();
}

void DeferredWebView::onDocumentShown()
{
    reloadedByPlayer_ = false;
    // Until then the place stays as it was (no error page of the engine's);
    // once a page has shown, the view stays.
    if (container_ || notice())
        return;
    viewWindow_->winId();
    container_ = QWidget::createWindowContainer(viewWindow_->windowHandle(), this);
    placeView();
    container_->show();
    keyboard_->setViewWindow(viewWindow_.get());
    emit pageShown();
}

void DeferredWebView::onRenderingStopped()
{
    // Stopped again before the player's reload showed anything: reloading
    // cannot bring the page back.
    showNotice(reloadedByPlayer_ ? EngineFailure::CannotRestart : EngineFailure::RenderingStopped);
}

void DeferredWebView::showNotice(EngineFailure failure)
{
    failure_ = failure;
    if (failure != EngineFailure::RenderingStopped)
        engine_ = Engine::Unavailable;
    if (!notice_) {
        notice_ = new StatusNotice(this);
        connect(notice_, &StatusNotice::retryRequested, this, &DeferredWebView::retry);
        notice_->setDetails(unreachableDetails_);
    }
    tellFailure(*notice_, failure);
    // A native window would cover the notice.
    if (container_)
        container_->hide();
    placeView();
    // The hidden page is no stop for the keyboard while the notice shows:
    // Tab goes from the control before to the notice's button, then on to
    // the control after, and keys reach the button, not the page.
    const bool hadFocus = hasFocus();
    setFocusPolicy(Qt::NoFocus);
    notice_->show();
    if (hadFocus && !notice_->takeFocus())
        focusNextChild();
    emit noticeShown();
}

void DeferredWebView::retry()
{
    // The keyboard stays where the player was: in the status page's place.
    const bool focusInNotice = notice_->isAncestorOf(QApplication::focusWidget());
    notice_->hide();
    setFocusPolicy(Qt::TabFocus);
    if (focusInNotice)
        setFocus(Qt::OtherFocusReason);
    if (failure_ == EngineFailure::RenderingStopped) {
        reloadedByPlayer_ = true;
        if (container_)
            container_->show();
        QMetaObject::invokeMethod(view_, "reload");
    } else {
        engine_ = Engine::NotStarted;
        startEngineWhenDue();
    }
}

QRect DeferredWebView::shownPart() const
{
    // A native window is not clipped by the widgets around it: only the part
    // of this widget that its parents show may be covered.
    QRect shown = rect();
    for (const QWidget *child = this; !child->isWindow(); child = child->parentWidget()) {
        const QWidget *parent = child->parentWidget();
        shown &= QRect(mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    return shown;
}

void DeferredWebView::placeView()
{
    // The view has this widget's geometry, so pages lay out as they would in
    // it. The view window covers only the part of this widget that is shown,
    // and the view is moved within it by the part cut off. The notice fills
    // the same part.
    const QRect shown = shownPart();
    if (notice_)
        notice_->setGeometry(shown);
    if (!view_)
        return;
    viewWindow_->resize(shown.size());
    view_->setGeometry(QRect(-shown.topLeft(), size()));
    if (container_)
        container_->setGeometry(shown);
}

} // namespace platform
