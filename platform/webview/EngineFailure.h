#pragma once

namespace platform
{

class StatusNotice;

// Why the web engine shows nothing in the status page's place.
enum class EngineFailure {
    NotBuilt,         // a launcher built without the web view (no Qt WebEngine)
    NoModule,         // the web view module missing or not loadable
    NoHelper,         // Qt WebEngine's helper program missing or not a program
    RunAsRoot,        // the launcher runs as root, which the engine's sandbox refuses
    StartFailed,      // the engine's view could not be made
    RenderingStopped, // the renderer died again soon after a restart
    CannotRestart     // it died again right after "Réessayer": only a new start helps
};

// Puts what the player is told of failure on notice, in French, with
// "Réessayer" where trying again can help.
void tellFailure(StatusNotice &notice, EngineFailure failure);

} // namespace platform
