#pragma once

namespace platform
{

// Sets what the process tells the web engine through its environment: its
// Chromium flags (quiet, unless LAUNCHER_DEBUG is 1), the page's tree for
// screen readers on Linux, Direct3D's thread safety on Windows. A value the
// user set stays. Call it first thing in main, before any thread starts:
// setting a variable may free the array that getenv reads on another thread
// (libcurl, the resolver, the proxy lookup).
void setWebEngineEnvironment();

} // namespace platform
