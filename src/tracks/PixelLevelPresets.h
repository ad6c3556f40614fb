#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Template.h"

#include "tracks/TemplateLibrary.h"

namespace sd {

class JsonFields;

// Data asset: the pieces a pixel-map level is built from, by pixel colour.
struct PixelLevelPresets {
    std::string name;                       // asset name, for messages
    TemplateRef TrackSideObject;            // road tile
    TemplateRef TrackCorner;                // turn tile
    TemplateRef TrackFinishPoint;           // end point
    std::vector<TemplateRef> HurdlesSmall;  // one is picked at random per pixel
    std::vector<TemplateRef> HurdlesMedium;
    std::vector<TemplateRef> HurdlesLarge;
    std::vector<TemplateRef> EnvMini;
    std::vector<TemplateRef> EnvSmall;
    std::vector<TemplateRef> EnvMedium;
    std::vector<TemplateRef> EnvLarge;
    std::vector<TemplateRef> EnvExtraLarge;

    // Fields by their names, all optional. Throws DataAssetError for an unknown field, a
    // wrong type or a template missing from the library.
    static PixelLevelPresets FromJson(const JsonFields& fields, const TemplateLibrary& library);
};

using PixelLevelPresetsRef = std::shared_ptr<PixelLevelPresets>;

// The presets a level grid chooses from, as a presets file holds them: its template names,
// the presets and the ascending level bounds between them.
struct PixelPresetSet {
    TemplateLibrary templates;
    std::vector<PixelLevelPresetsRef> Presets;
    std::vector<int> PresetsLevels;

    // Throws DataAssetError naming the file and field; at least one preset is required.
    static PixelPresetSet Load(const std::filesystem::path& path);
    // The packaged set, assets/tracks/PixelLevelPresets.json.
    static std::filesystem::path PackagedPath();
};

}  // namespace sd
