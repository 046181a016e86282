#pragma once

// Keeps the desktop's clipboard out of a page's reach. A status page has
// nothing to copy and nothing to paste: what the player copied or
// highlighted in another program must not end up in the page (a middle
// click pastes the X selection on Linux), and a page must not replace the
// clipboard (a script may copy in answer to any click or key).

class QWebEnginePage;

namespace platform
{

// From the page's next document on: every copy, cut and paste in the page
// and in its frames, whether from a script, a shortcut or a middle click,
// is cancelled before the page's own handlers see it.
void keepClipboardAway(QWebEnginePage &page);

} // namespace platform
