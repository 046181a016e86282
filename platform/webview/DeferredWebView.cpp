#include "DeferredWebView.h"

#include "PageAccessible.h"
#include "PageKeyboard.h"
#include "ViewWindow.h"
#include "WebEngineShareContext.h"
#include "WebViewEngine.h"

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
// tree and once installed (WEBVIEW_ENGINE_PATH comes from the build).
QString engineModulePath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral(WEBVIEW_ENGINE_PATH));
}

} // namespace

DeferredWebView::DeferredWebView(QWidget *parent)
    : QWidget(parent), keyboard_(new PageKeyboard(*this))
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
    emit unreachableDetailsChanged(html);
}

bool DeferredWebView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchWindow();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (view_)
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
    ensureWebEngineShareContext();
    // The module stays loaded for the rest of the process: QLibrary unloads
    // only when asked to.
    QLibrary module(engineModulePath());
    const auto create = reinterpret_cast<CreateWebView>(module.resolve(CreateWebViewSymbol));
    if (!create) {
        engine_ = Engine::Unavailable;
        qWarning().noquote() << "Web view: no web engine:" << module.errorString();
        return;
    }
    engine_ = Engine::Running;
    viewWindow_ = std::make_unique<ViewWindow>(*this);
    view_ = create();
    viewWindow_->setView(view_);
    connect(view_, SIGNAL(loadFinished(bool)), this, SLOT(onLoadFinished(bool)));
    placeView();
    view_->setProperty("unreachablePage", unreachablePage_);
    view_->setProperty("unreachableDetails", unreachableDetails_);
    view_->setProperty("url", url_);
    emit viewCreated();
}

void DeferredWebView::onLoadFinished(bool ok)
{
    // A page that failed leaves the place as it was; once a page has shown,
    // the view stays.
    if (!ok || container_)
        return;
    viewWindow_->winId();
    container_ = QWidget::createWindowContainer(viewWindow_->windowHandle(), this);
    placeView();
    container_->show();
    keyboard_->setViewWindow(viewWindow_.get());
    emit pageShown();
}

void DeferredWebView::placeView()
{
    // The view has this widget's geometry, so pages lay out as they would in
    // it. A native window is not clipped by the widgets around it, so the
    // view window covers only the part of this widget that its parents show,
    // and the view is moved within it by the part cut off.
    QRect shown = rect();
    for (const QWidget *child = this; !child->isWindow(); child = child->parentWidget()) {
        const QWidget *parent = child->parentWidget();
        shown &= QRect(mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    viewWindow_->resize(shown.size());
    view_->setGeometry(QRect(-shown.topLeft(), size()));
    if (container_)
        container_->setGeometry(shown);
}

} // namespace platform
