/*
 * Loads the packaged icon, reorders its pixels and hands them to SDL through a temporary surface.
 * A null window returns silently, and a failed load or surface logs a warning and leaves the
 * window's icon alone.
 */
#include "drive/GameIcon.h"

#include <exception>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/core/Log.h"
#include "platform/resources/PackagedImages.h"

namespace sd::drive {

void SetGameIcon(SDL_Window* window) {
    if (!window) return;
    std::shared_ptr<Texture> icon;
    try {
        icon = LoadPackagedTexture("icons/GameIcon");
    } catch (const std::exception& e) {
        Log::Warning(std::string("the window has no icon: ") + e.what());
        return;
    }
    const int w = icon->Width(), h = icon->Height();
    // Textures keep their bottom row first; SDL wants the top row first.
    std::vector<Rgba8> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
    // With a height of 32, output row 0 reads texture row 31.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                icon->GetRgba8(x, h - 1 - y);
    // The surface uses the memory of rows without copying it, so rows must outlive it.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Warning(std::string("the window has no icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
}

}  // namespace sd::drive
