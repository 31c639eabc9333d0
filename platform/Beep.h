#pragma once
// The default warning sound. The logic libraries beep through this seam; the GUI programs install the real
// sound (platformui), and tests count the beeps.

#include <functional>

namespace platform {

// Sounds the beep through the installed handler (none: silent) and counts it.
void beep();
// How many beeps since the start or the last reset; tests check that a refused command beeped.
int beepCount();
void resetBeepCount();

using BeepHandler = std::function<void()>;
// Installs the sound; returns the previous handler.
BeepHandler setBeepHandler(BeepHandler handler);

}  // namespace platform
