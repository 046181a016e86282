#pragma once

namespace platform
{

// Makes Qt's global OpenGL share context, which Qt WebEngine needs, unless
// there is one already. Call it on the GUI thread, before Qt WebEngine is
// loaded.
void ensureWebEngineShareContext();

} // namespace platform
