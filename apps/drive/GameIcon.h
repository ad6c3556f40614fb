#pragma once

struct SDL_Window;

namespace sd::drive {

// Gives the window the game's icon (the packaged "icons/GameIcon"), so the task bar and the
// window switcher show the game rather than a blank. A missing or broken icon is a warning
// only: the game plays the same without it.
void SetGameIcon(SDL_Window* window);

}  // namespace sd::drive
