/*
 * Picks the renderer's quality preset and keeps it in the preference store, measuring the machine
 * when needed. StartFirstQualityProbe adds a QualityProbe only while nothing is stored or forced;
 * the probe draws a level's road and ground into a texture with each preset in turn and hands the
 * median times to ChooseByMeasurement. That stores the times, and also the preset Choose finds
 * unless the player has picked one. Choices reach the renderer through ApplyStored, where a preset
 * forced for the run goes ahead of the stored one.
 */
#include "scenes/QualityChoice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/resources/AssetDatabase.h"
#include "platform/ui/UiLayout.h"

#include "progress/PrefStore.h"

namespace sd {
namespace QualityChoice {
namespace {

struct ForcedSlot {
    std::optional<QualityPreset> preset;
};

const QualityPreset& Richest() { return kQualityPresets[kQualityPresetCount - 1]; }

}  // namespace

QualityPreset Choose(const Times& times) {
    // With a budget of about 16.67 ms and 2 ms kept for the rest of the frame, a view may take
    // about 14.67 ms: low=8.1 medium=12.4 high=19.0 gives medium. Unmeasured presets are negative
    // and skipped, so a gap cannot win.
    for (int i = kQualityPresetCount - 1; i >= 0; --i) {
        const double ms = times[static_cast<size_t>(i)];
        if (ms >= 0 && ms + kBesidesViewMs <= kFrameBudgetMs) return kQualityPresets[i];
    }
    return kQualityPresets[0];
}

bool IsStored() { return PrefStore::HasKey(kQualityKey); }

QualityPreset Stored() {
    if (!IsStored()) return Richest();
    const std::string name = PrefStore::GetString(kQualityKey, Richest().name);
    if (auto p = FindQualityPreset(name)) return *p;
    // The unknown name stays in the store, so the warning comes back at each call until a new
    // choice is stored.
    Log::Warning("stored picture quality '" + name + "' is not low, medium or high: high used");
    return Richest();
}

bool ChosenByPlayer() { return PrefStore::GetBool(kByPlayerKey, false); }

namespace {

// "low=8.1 medium=12.4": the presets named, each with its milliseconds.
Times TimesOf(const std::string& text) {
    Times out{-1, -1, -1};
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        for (int i = 0; i < kQualityPresetCount; ++i) {
            // Compares all of the text before "=" with the whole name, so "lo=3" does not count as
            // low.
            if (item.compare(0, eq, kQualityPresets[i].name) != 0) continue;
            // Text that is no number, or one out of range, throws and leaves the preset at -1, as
            // unmeasured; "nan" and "inf" parse but fail the check below.
            try {
                const double ms = std::stod(item.substr(eq + 1));
                if (std::isfinite(ms) && ms >= 0) out[static_cast<size_t>(i)] = ms;
            } catch (const std::exception&) {
            }
        }
    }
    return out;
}

}  // namespace

Times StoredTimes() { return TimesOf(PrefStore::GetString(kTimesKey, "")); }

Times PlayedTimes() { return TimesOf(PrefStore::GetString(kPlayedKey, "")); }

void StorePlayedTime(const QualityPreset& preset, double medianMs) {
    // Starts from the stored times, so the other presets keep theirs when the whole text is
    // written again.
    Times times = PlayedTimes();
    for (int i = 0; i < kQualityPresetCount; ++i)
        if (std::string_view(kQualityPresets[i].name) == preset.name)
            times[static_cast<size_t>(i)] = medianMs;
    PrefStore::SetString(kPlayedKey, TimesText(times));
}

std::string TimesText(const Times& times) {
    std::string out;
    for (int i = 0; i < kQualityPresetCount; ++i) {
        // An unmeasured preset is left out, and TimesOf gives it -1 again when reading. Times come
        // back rounded to a tenth: 12.44 as 12.4.
        if (times[static_cast<size_t>(i)] < 0) continue;
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%s=%.1f", out.empty() ? "" : " ", kQualityPresets[i].name,
                      times[static_cast<size_t>(i)]);
        out += buf;
    }
    return out;
}

void ChooseByPlayer(const QualityPreset& preset) {
    PrefStore::SetString(kQualityKey, preset.name);
    PrefStore::SetBool(kByPlayerKey, true);
    Log::Info(std::string("picture quality: ") + preset.name + ", the player's choice");
    ApplyStored();
}

void ChooseByMeasurement(const Times& times) {
    const QualityPreset chosen = Choose(times);
    // Stored ahead of the player check, so a new measurement's times are kept even when the choice
    // stays.
    PrefStore::SetString(kTimesKey, TimesText(times));
    if (ChosenByPlayer()) {
        Log::Info("picture quality measured (" + TimesText(times) +
                  " ms a level view): the player's choice stays");
        return;
    }
    PrefStore::SetString(kQualityKey, chosen.name);
    Log::Info("picture quality measured (" + TimesText(times) + " ms a level view): chose " +
              chosen.name + ", the richest that holds 60 fps");
    ApplyStored();
}

void ApplyStored() {
    if (auto forced = Forced()) {
        SetRenderQuality(*forced);
        return;
    }
    SetRenderQuality(Stored());
}

void ForceForRun(const QualityPreset& preset) {
    ProcessWide<ForcedSlot>().preset = preset;
    SetRenderQuality(preset);
}

std::optional<QualityPreset> Forced() { return ProcessWide<ForcedSlot>().preset; }

}  // namespace QualityChoice

namespace {

// Far from every place the menu's cameras look at.
constexpr Vector3 kProbeSpot{-6000, 0, 0};

MeshRenderer& AddSurface(Entity& parent, const std::string& name, const std::string& mesh,
                         std::initializer_list<const char*> materials, bool casts) {
    Entity& e = parent.GetScene()->CreateEntity(name, &parent);
    e.AddComponent<MeshFilter>().sharedMesh = AssetDatabase::GetMesh(mesh);
    auto& r = e.AddComponent<MeshRenderer>();
    r.sharedMaterials.clear();
    for (const char* m : materials) r.sharedMaterials.push_back(AssetDatabase::GetMaterial(m));
    if (!casts) r.shadowCastingMode = ShadowCastingMode::Off;
    return r;
}

Vector2 ViewSize() {
    Vector2 size = UiScreen::Size();
    if (size.x < 2 || size.y < 2) size = {1280, 720};
    return size;
}

}  // namespace

void QualityProbe::OnStart() {
    before_ = RenderQuality();
    Entity& root = GetEntity();
    root.GetTransform().SetPosition(kProbeSpot);
    try {
        AddSurface(root, "ProbeGround", "mesh/level_" + level + "_ground",
                   {"mat/grass_green", "mat/finish_banner"}, false);
        AddSurface(
            root, "ProbeRoad", "mesh/level_" + level + "_road",
            {"mat/road_asphalt", "mat/wall_grey", "mat/road_line_white", "mat/finish_banner"},
            true);
    } catch (const std::exception& e) {
        Log::Warning(std::string("picture quality not measured: ") + e.what());
        // The renderer's preset has not been changed yet, so done is set and OnDestroy restores
        // nothing.
        done = true;
        EngineOrCurrent().Destroy(GetEntity());
        return;
    }
    // The chase camera's place at the start of the road, looking down it.
    Entity& eye = root.GetScene()->CreateEntity("ProbeCamera", &root);
    eye.GetTransform().SetLocalPosition({0, 2.4f, -5});
    eye.GetTransform().SetLocalRotation(Quaternion::LookRotation(Vector3{0, -1.2f, 30}));
    Camera& camera = eye.AddComponent<Camera>();
    camera.measureDraw = true;
    const Vector2 size = ViewSize();
    camera.targetTexture =
        RenderTexture::Create(static_cast<int>(size.x), static_cast<int>(size.y), "QualityProbe");
    camera_ = &camera;
}

void QualityProbe::OnUpdate() {
    Camera* camera = camera_.Get();
    // After Finish preset_ is -1, so the check of done must come before it is used as an index.
    if (done || !camera) return;
    const QualityPreset& preset = kQualityPresets[preset_];
    if (frame_ == 0) {
        // The renderer takes the preset at its next frame; the view is drawn at the size the
        // window's view would be.
        SetRenderQuality(preset);
        const Vector2 size = ViewSize();
        // A 1280 by 720 view at a scale of 0.75 would become 960 by 540; a side never falls below
        // one pixel.
        camera->targetTexture->Resize(
            std::max(1, static_cast<int>(std::lround(size.x * preset.renderScale))),
            std::max(1, static_cast<int>(std::lround(size.y * preset.renderScale))));
        // Wiped so that the previous preset's time cannot count as this one's; a value below 0
        // means nothing was drawn yet.
        camera->lastDrawMs = -1;
    } else if (camera->lastDrawMs < 0) {
        // idle_ is not reset between presets: the eleventh undrawn frame of the whole measurement
        // ends it.
        if (++idle_ > 10) {  // nothing draws it: no window
            done = true;
            SetRenderQuality(before_);
            EngineOrCurrent().Destroy(GetEntity());
            return;
        }
    } else if (frame_ > settleFrames) {
        samples_.push_back(camera->lastDrawMs);
    }
    if (++frame_ < framesPerPreset) return;
    std::sort(samples_.begin(), samples_.end());
    // With the defaults, frames 5 to 23 give up to 19 samples, and the median is then the one at
    // index 9. Without samples the preset stays at -1.
    if (!samples_.empty()) measured[static_cast<size_t>(preset_)] = samples_[samples_.size() / 2];
    samples_.clear();
    frame_ = 0;
    if (--preset_ < 0) Finish();
}

void QualityProbe::Finish() {
    done = true;
    // Cleared first, since ChooseByMeasurement leaves the stored preset alone while this flag is
    // set.
    if (byPlayerRequest) PrefStore::SetBool(QualityChoice::kByPlayerKey, false);
    QualityChoice::ChooseByMeasurement(measured);
    if (!byPlayerRequest && QualityChoice::ChosenByPlayer()) SetRenderQuality(before_);
    EngineOrCurrent().Destroy(GetEntity());
}

void QualityProbe::OnDestroy() {
    // Left before the end (the scene went): the picture as it was.
    if (!done) SetRenderQuality(before_);
}

void StartFirstQualityProbe(Scene& scene) {
    // A forced preset is not stored, so a later start without one still measures.
    if (QualityChoice::IsStored() || QualityChoice::Forced()) return;
    scene.CreateEntity("QualityProbe").AddComponent<QualityProbe>();
}

}  // namespace sd
