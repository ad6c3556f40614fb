// libFuzzer target: arbitrary pixels as a level map, read by the level grid into pieces.
// Bytes: width and height (1 to 64 each), then RGBA per pixel (missing ones are clear).
// Whatever the colours and alphas, the grid must build or report an error; nothing may
// crash or hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Texture.h"

#include "tracks/LevelGrid.h"
#include "tracks/TemplateLibrary.h"

namespace {

sd::PixelLevelPresetsRef Preset(sd::TemplateLibrary& library) {
    auto p = std::make_shared<sd::PixelLevelPresets>();
    p->name = "Pixels";
    p->TrackSideObject = library.AddPlaceholder("Tile");
    p->TrackCorner = library.AddPlaceholder("Turn");
    p->TrackFinishPoint = library.AddPlaceholder("Finish");
    p->HurdlesSmall = {library.AddPlaceholder("HurdleS")};
    p->HurdlesMedium = {library.AddPlaceholder("HurdleM")};
    p->HurdlesLarge = {library.AddPlaceholder("HurdleL")};
    p->EnvMini = {library.AddPlaceholder("EnvXS")};
    p->EnvSmall = {library.AddPlaceholder("EnvS")};
    p->EnvMedium = {library.AddPlaceholder("EnvM")};
    p->EnvLarge = {library.AddPlaceholder("EnvL")};
    p->EnvExtraLarge = {};  // an empty list must spawn nothing, not fail
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sd::Log::SetStderrEnabled(false);
    sd::PreferenceStore::SetCurrent(sd::PreferenceStore::OpenInMemory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 2) return 0;
    const int width = 1 + bytes[0] % 64;
    const int height = 1 + bytes[1] % 64;
    auto map = std::make_shared<sd::Texture>(width, height);
    size_t at = 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t c[4] = {0, 0, 0, 0};
            for (uint8_t& channel : c)
                if (at < size) channel = bytes[at++];
            map->SetPixel(x, y, {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f});
        }
    }

    static sd::TemplateLibrary library;
    static const sd::PixelLevelPresetsRef preset = Preset(library);
    sd::Engine engine;
    sd::Scene& scene = engine.CreateScene("Fuzz");
    sd::Entity& host = scene.CreateEntity("Grid");
    host.SetActive(false);
    auto& grid = host.AddComponent<sd::LevelGrid>();
    grid.testMode = true;
    grid.levelMap = map;
    grid.Levels = {map};
    grid.Presets = {preset};
    host.SetActive(true);
    // A row takes a millisecond of game time: a few frames read the largest map.
    engine.StepFrames(8);
    return 0;
}
