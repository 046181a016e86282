#pragma once

namespace platform
{

// Sets up, in a running application, what Qt WebEngine's own start-up sets
// up while a program that links it builds its application object: the
// global OpenGL share context its drawing shares with and, on Windows, its
// Direct3D setting (the module asks Qt Quick for OpenGL). Call it on the GUI
// thread before Qt WebEngine is loaded; later calls do nothing.
void prepareWebEngineStart();

} // namespace platform
