#pragma once

// Keeps the desktop's clipboard and X selection out of a page's reach. A
// status page has nothing to copy and nothing to paste: what the player
// copied or highlighted in another program must not end up in the page (a
// middle click pastes the X selection on Linux), and a page must not replace
// it (a script may copy in answer to any click or key).

class QWebEnginePage;
class QWidget;

namespace platform
{

// From the page's next document on: every copy, cut and paste in the page
// and in its frames, whether from a script, a shortcut or a middle click,
// is cancelled before the page's own handlers see it.
void keepClipboardAway(QWebEnginePage &page);

// A page can still select text by script right after the player's click,
// and the web engine then makes that text the X selection, ready for a
// middle click in a terminal. While the keyboard focus is in view, an X
// selection this process takes is given up at once: the selection is left
// empty, never holding the page's text. The launcher's own widgets, outside
// view, keep the usual selection.
void dropSelectionsMadeIn(QWidget &view);

} // namespace platform
