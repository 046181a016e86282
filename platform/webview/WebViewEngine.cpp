// The web engine module: all of Qt WebEngine that the launcher uses sits
// behind this one function.

#include "WebViewEngine.h"
#include "SilentWebView.h"

extern "C" Q_DECL_EXPORT QWidget *tolvern_create_web_view()
{
    return new platform::SilentWebView;
}
