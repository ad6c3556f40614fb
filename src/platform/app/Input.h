#pragma once

namespace sd {

// Keyboard state the game reads: whether the back key (Escape on a desktop) went down in
// this frame. The window and the tests press keys between frames; a press is seen during
// the whole of the next frame and is gone in the frame after.
class Input {
public:
    static void PressBackKey();
    static bool GetBackKeyDown();
};

}  // namespace sd
