#pragma once

// The entry point of the web engine module (webview_engine), which the
// launcher loads at run time: loading it loads Qt WebEngine, and the view it
// makes starts Chromium. The view is a SilentWebView: a top-level widget that
// the caller owns, with the "url" property and the loadFinished(bool) signal
// of QWebEngineView, so that the caller needs no Qt WebEngine header.

class QWidget;

namespace platform
{

inline constexpr char CreateWebViewSymbol[] = "tolvern_create_web_view";
using CreateWebView = QWidget *(*)();

} // namespace platform
