#include "WebEngineStartup.h"

#include <QCoreApplication>
#include <QOpenGLContext>

// Qt WebEngine draws through OpenGL contexts that share with Qt's global
// share context, and Qt WebEngine 6.4 uses that context without checking it
// (even with the GPU turned off). The public way to have it is
// Qt::AA_ShareOpenGLContexts set before the application object, which makes
// Qt create the context inside the application's constructor: that loads the
// OpenGL driver before any window can be shown, and made an empty window take
// 263 ms instead of 77 ms to map (Mesa under Xvfb, medians of 15). The
// launcher loads Qt WebEngine only after its window is up, so it makes the
// context at that point, as Qt WebEngine's own start-up does when called
// late. Qt has no public call that sets the global share context; these
// functions, exported by Qt GUI and declared only in its private headers,
// are the ones Qt WebEngine itself calls. Being private, they may change with
// any Qt release: the Debian package depends on the exact Qt build
// (qt6-base-abi, cmake/Packaging.cmake), as Qt WebEngine's own package does.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();

namespace platform
{

void prepareWebEngineStart()
{
    if (qt_gl_global_share_context())
        return;
    // Owned by the application object, so it outlives every web view; a
    // context that could not be made is handed over all the same, and Qt
    // WebEngine then draws without OpenGL.
    auto *context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    QObject::connect(context, &QObject::destroyed, [context] {
        if (qt_gl_global_share_context() == context)
            qt_gl_set_global_share_context(nullptr);
    });
    // Qt WebEngine's start-up also sets Qt::AA_ShareOpenGLContexts, for
    // widgets that share with the global context only when it is set. Qt
    // WebEngine's own view shares with the context whenever there is one,
    // and Qt refuses the attribute once the application object exists (with
    // a warning), so it is left unset.
}

} // namespace platform
