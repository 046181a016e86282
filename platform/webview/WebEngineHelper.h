#pragma once

namespace platform
{

// Whether Qt WebEngine's helper executable (QtWebEngineProcess), which runs
// its renderers, is where Qt WebEngine looks for it and can be started.
// Qt WebEngine ends the whole process when it finds none, so the launcher
// asks first. Qt Core only: nothing of the engine is loaded.
bool webEngineHelperStartable();

} // namespace platform
