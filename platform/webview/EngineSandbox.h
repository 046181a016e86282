#pragma once

namespace platform
{

// Whether Qt WebEngine would end the whole process as it starts: on Linux,
// its sandbox refuses to run for root, and the engine then exits at once
// rather than start without it. The launcher never turns the sandbox off
// itself (a status page is outside content); only the person who runs it as
// root can, with QTWEBENGINE_DISABLE_SANDBOX or --no-sandbox in
// QTWEBENGINE_CHROMIUM_FLAGS, as Qt WebEngine reads them. Qt Core only:
// nothing of the engine is loaded.
bool webEngineRefusesThisUser();

} // namespace platform
