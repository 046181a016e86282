#pragma once

namespace platform
{

// Keeps the web engine's own chatter (its start-up report, the status page's
// console) off standard error, so that what is left there is the launcher's
// own; Chromium's log lines are kept off by setWebEngineEnvironment. With
// LAUNCHER_DEBUG set to 1 nothing is turned off. Call it before the web
// engine starts, first thing in main.
void quietenWebEngine();

} // namespace platform
