#pragma once

namespace platform
{

// Makes the page that the deferred view shows part of what screen readers
// see of the form: the view's window, a window of its own embedded in the
// place, is told as the place's one child, and the place as its parent, so
// that the page's document is found under the status page; on Linux, the
// engine is asked to tell screen readers about its pages. Call it before the
// engine starts; idempotent.
void installPageAccessibility();

} // namespace platform
