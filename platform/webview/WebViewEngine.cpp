// The web engine module: all of Qt WebEngine that the launcher uses sits
// behind this one function.

#include "WebViewEngine.h"
#include "SilentWebView.h"

#include <QDebug>
#include <QQuickWindow>

#include <exception>

extern "C" Q_DECL_EXPORT QWidget *tolvern_create_web_view()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 on, a scene that Qt Quick draws through OpenGL inside the
    // view's window, which the form embeds, never reaches the screen: the
    // place keeps whatever was drawn there before. Qt Quick's software
    // renderer shows the engine's frames there; a status page needs no more.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#else
    // Qt WebEngine's view draws through Qt Quick, with OpenGL only; its own
    // start-up asks for that in programs that link it, and Windows would
    // otherwise choose Direct3D.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
#endif
    // Nothing is thrown across this C entry point: the launcher is told by
    // a null view, and says so to the player.
    try {
        return new platform::SilentWebView;
    } catch (const std::exception &error) {
        qWarning().noquote() << "Web view: the web engine did not start:" << error.what();
    } catch (...) {
        qWarning().noquote() << "Web view: the web engine did not start";
    }
    return nullptr;
}
