// A web engine module whose view cannot be made: its entry point answers
// nothing, as the launcher's own does when the engine fails to start.

#include <QtGlobal>

class QWidget;

extern "C" Q_DECL_EXPORT QWidget *tolvern_create_web_view()
{
    return nullptr;
}
