#pragma once

namespace sd {

// Loading the GL driver is most of what opening the first window costs (a software driver
// brings a whole compiler with it). StartGlDriverWarmUp loads it on a helper thread, through
// a display connection of its own, while the game builds its first scene; the window then
// finds it loaded. Call it first thing in main, before anything else talks to the display.
// It does nothing without an X display, or where another video driver is asked for.
void StartGlDriverWarmUp();

// Waits for the helper and closes its connection; the GL renderer calls it once its own
// context is made. Safe to call when none was started, and more than once.
void FinishGlDriverWarmUp();

}  // namespace sd
