// A web engine module whose views never start: the status view's notice
// then offers "Réessayer", and no part of Qt WebEngine is loaded.

#include <QtGlobal>

class QWidget;

extern "C" Q_DECL_EXPORT QWidget *tolvern_create_web_view()
{
    return nullptr;
}
