#include "WebEngineShareContext.h"

#include <QCoreApplication>
#include <QOpenGLContext>

// Qt WebEngine draws through OpenGL contexts that share with Qt's global share
// context, and Qt WebEngine 6.4 dereferences that context without checking
// it (even with the GPU turned off). When Qt WebEngine is linked, it has Qt
// make the context while the application object is built, and that costs
// tens of milliseconds before any window can be shown: the OpenGL driver is
// loaded then. The launcher loads Qt WebEngine only after its window is up,
// so it makes the context itself, at that point, the way Qt WebEngine would.
// Qt has no public call that sets the global share context; these are the
// functions, exported by Qt GUI, that Qt WebEngine itself calls.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();

namespace platform
{

void ensureWebEngineShareContext()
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
}

} // namespace platform
