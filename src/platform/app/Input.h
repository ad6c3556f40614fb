#pragma once

namespace sd {

// Keys the game reads: whether the back key (Escape on a desktop, B on a pad), the pause key
// (P, Start) or the camera-mode key (C, Y) went down in this frame. The window's input and the
// tests press keys between frames; a press is seen during the whole of the next frame and is
// gone in the frame after. The driving controls themselves are GameInput's
// (platform/input/GameInput.h).
class Input {
public:
    static void PressBackKey();
    static bool GetBackKeyDown();
    static void PressPauseKey();
    static bool GetPauseKeyDown();
    static void PressCameraModeKey();
    static bool GetCameraModeKeyDown();
};

}  // namespace sd
