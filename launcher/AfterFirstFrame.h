#pragma once

// Work the window's first frame does not need, done right after it.

#include <functional>

class QWidget;

// Calls `call` once, after the window's first paint has been handed to the
// window system (the call is queued behind the paint). Nothing is called if
// the window is destroyed first.
void afterFirstFrame(QWidget &window, std::function<void()> call);
