#pragma once
// The library's entry points as plain calls: the JNI exports forward here and
// the desktop host calls them directly, the way the Java side would.
#include <cstdint>

class AppDelegate;

namespace ProcessEntry {

// Provides every layer's modules to the catalogue and creates them, in the
// catalogue's order. Runs once, before anything else touches a module.
void startModules();

// The renderer's start: the first call sets the frame size, creates the one
// delegate and runs the application; a later call (the GL context was
// recreated) only rebuilds the graphics state. False when the first launch
// failed to run a scene.
bool nativeInit(int32_t width, int32_t height);

// Tells the installer's and the patch downloader's workers to stop and waits
// for them to end (see kelm_stop for how long that takes). Afterwards no
// worker runs and none starts again.
void stopWorkers();

void enterBackground();
void enterForeground();

// The delegate made by the first nativeInit (null before it).
AppDelegate* delegate();

}  // namespace ProcessEntry
