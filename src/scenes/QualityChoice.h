#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/render/QualityPresets.h"

namespace sd {

// The picture's quality preset: chosen by measuring this machine on the first start (and when
// the player asks the settings to choose), or by the player, whose choice always wins. Kept in
// the preference store.
namespace QualityChoice {

inline constexpr const char* kQualityKey = "renderQuality";           // "low", "medium", "high"
inline constexpr const char* kByPlayerKey = "renderQualityByPlayer";  // bool: the player chose
inline constexpr const char* kTimesKey = "renderQualityTimes";        // "low=8.1 medium=..."
inline constexpr const char* kPlayedKey = "renderQualityPlayed";      // "medium=17.6 high=..."

// Milliseconds a frame may take and still hold 60 frames a second.
inline constexpr double kFrameBudgetMs = 1000.0 / 60.0;
// Milliseconds of a level frame besides its 3D view: the heads-up display and the game.
inline constexpr double kBesidesViewMs = 2.0;

// A level view's drawing time per preset (milliseconds, in the order of kQualityPresets;
// negative: not measured).
using Times = std::array<double, kQualityPresetCount>;

// The richest preset whose view, with the rest of the frame, holds 60 fps; the cheapest when
// none does or nothing was measured.
QualityPreset Choose(const Times& times);

// The stored preset ("high" when none is stored) and whether one is stored at all.
QualityPreset Stored();
bool IsStored();
bool ChosenByPlayer();
// The times last measured on this machine, from the store.
Times StoredTimes();
std::string TimesText(const Times& times);  // "low=8.1 medium=12.4 high=19.0"

// A whole level frame's median time as last played at each preset (the game's work, drawing
// and presenting, no wait for the pace), from the store; negative where not played yet.
Times PlayedTimes();
void StorePlayedTime(const QualityPreset& preset, double medianMs);

// The player's own choice: stored, applied, and never replaced by a measurement.
void ChooseByPlayer(const QualityPreset& preset);
// A measurement's choice: stored with its times and logged, unless the player has chosen.
void ChooseByMeasurement(const Times& times);

// Applies the stored preset to the renderer; a preset forced for the run (--quality) wins.
void ApplyStored();
void ForceForRun(const QualityPreset& preset);  // not stored; measurements leave it alone
std::optional<QualityPreset> Forced();

}  // namespace QualityChoice

// Measures a level view at each preset, behind the menu: a camera drawing a level's road,
// ground and a car into a texture nobody shows, timed frame by frame (GPU included). Stores
// the choice when done (QualityChoice::ChooseByMeasurement) and removes its entity. Without a
// renderer (headless) nothing is drawn and it gives up without storing.
class QualityProbe : public Component {
    SD_COMPONENT(QualityProbe)
public:
    // ---- settings ----
    int framesPerPreset = 24;  // the first few are left out: uploads, the shadow map's first
    int settleFrames = 4;
    // Whether a player's stored choice is kept (the first start) or replaced ("choose for me").
    bool byPlayerRequest = false;
    std::string level = "26";  // the level whose surfaces are drawn, two digits

    // ---- state ----
    QualityChoice::Times measured{-1, -1, -1};
    bool done = false;

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Finish();
    Ref<Camera> camera_;
    std::vector<double> samples_;
    int preset_ = kQualityPresetCount - 1;  // measured from the richest down
    int frame_ = 0;
    int idle_ = 0;  // frames without a drawing: no renderer
    QualityPreset before_ = kQualityPresets[kQualityPresetCount - 1];
};

// Adds the first start's probe to a scene when nothing is stored (and nothing forced).
void StartFirstQualityProbe(Scene& scene);

}  // namespace sd
