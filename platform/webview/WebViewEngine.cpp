// The web engine module: all of Qt WebEngine that the launcher uses sits
// behind this one function.

#include "WebViewEngine.h"
#include "SilentWebView.h"

#include <QQuickWindow>

extern "C" Q_DECL_EXPORT QWidget *tolvern_create_web_view()
{
    // Qt WebEngine's view draws through Qt Quick, with OpenGL only; its own
    // start-up asks for that in programs that link it, and Windows would
    // otherwise choose Direct3D.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    return new platform::SilentWebView;
}
