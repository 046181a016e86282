#pragma once

// Keeps frames of other origins than the status page from spending the
// player's click. The web engine tells the launcher that a window is opened
// on a click, but not which frame of the page opened it: a widget or an
// advertisement of a third party's, in a frame inside the status page,
// could otherwise hand an address to the desktop on a click that the player
// meant for it alone.

class QWebEnginePage;

namespace platform
{

// From the page's next document on: every inline frame whose address is of
// another origin than the document that holds it is sandboxed without
// pop-ups and without navigating the page around it, and loaded again, so
// that this holds from its first document on; the frames inside it inherit
// that. A frame of the page's own address that shows another origin's page
// (by a redirect, or sent there by a script) is found, sandboxed and loaded
// again once that page has loaded. It keeps its scripts, its origin and its
// forms. Frames of the page's own origin, blank or written by the page, stay
// as they are.
void keepForeignFramesFromPopups(QWebEnginePage &page);

} // namespace platform
