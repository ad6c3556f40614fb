/*
 * Builds a PixelPresetSet from a JSON file. Load reads the document, fills the template library,
 * then passes each entry of Presets to FromJson, which looks its template names up in that
 * library. Errors leave as exceptions, so a caller never receives a half-filled set.
 */
#include "tracks/PixelLevelPresets.h"

#include "platform/resources/Resources.h"

#include "tracks/DataAssetJson.h"

namespace sd {

PixelLevelPresets PixelLevelPresets::FromJson(const JsonFields& f, const TemplateLibrary& library) {
    // The list has to match the fields read below: a field that is read but not listed here would
    // make each file that uses it fail.
    f.RejectUnknown({"name", "TrackSideObject", "TrackCorner", "TrackFinishPoint", "HurdlesSmall",
                     "HurdlesMedium", "HurdlesLarge", "EnvMini", "EnvSmall", "EnvMedium",
                     "EnvLarge", "EnvExtraLarge"});
    PixelLevelPresets p;
    // An entry without a name takes f.Where() in its place.
    p.name = f.String("name", f.Where());
    p.TrackSideObject = f.Template("TrackSideObject", library);
    p.TrackCorner = f.Template("TrackCorner", library);
    p.TrackFinishPoint = f.Template("TrackFinishPoint", library);
    p.HurdlesSmall = f.TemplateArray("HurdlesSmall", library);
    p.HurdlesMedium = f.TemplateArray("HurdlesMedium", library);
    p.HurdlesLarge = f.TemplateArray("HurdlesLarge", library);
    p.EnvMini = f.TemplateArray("EnvMini", library);
    p.EnvSmall = f.TemplateArray("EnvSmall", library);
    p.EnvMedium = f.TemplateArray("EnvMedium", library);
    p.EnvLarge = f.TemplateArray("EnvLarge", library);
    p.EnvExtraLarge = f.TemplateArray("EnvExtraLarge", library);
    return p;
}

PixelPresetSet PixelPresetSet::Load(const std::filesystem::path& path) {
    const nlohmann::json doc = ReadDataAssetFile(path);
    JsonFields file(doc, path.string());
    file.RejectUnknown({"templates", "PresetsLevels", "Presets"});
    PixelPresetSet set;
    // The templates come before the presets because FromJson resolves names against set.templates.
    set.templates = ReadTemplateLibrary(file);
    set.PresetsLevels = file.IntArray("PresetsLevels");
    for (const JsonFields& f : file.ObjectArray("Presets")) {
        set.Presets.push_back(
            std::make_shared<PixelLevelPresets>(PixelLevelPresets::FromJson(f, set.templates)));
    }
    // An empty list would leave a level grid nothing to choose from.
    if (set.Presets.empty()) file.Fail("Presets", "needs at least one preset");
    return set;
}

std::filesystem::path PixelPresetSet::PackagedPath() {
    return Resources::AssetsDir() / "tracks" / "PixelLevelPresets.json";
}

}  // namespace sd
