/*
 * Gives the track tests byte-exact file helpers and a fixture that resets shared state before each
 * test. Placeholder templates are registered first, presets then look them up by name, and a
 * component is added to an inactive entity, configured and activated. Tests keep to that order so
 * that the settings are in place when the component starts.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Texture.h"

#include "progress/PrefStore.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"
#include "tracks/LevelGrid.h"
#include "tracks/PathManager.h"
#include "tracks/TemplateLibrary.h"

namespace sd::testing {

// A file that cannot be opened gives an empty string and no error. Binary mode keeps line ends as
// stored, so exact comparisons hold on every platform.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is flushed and closed on return, so the path can be read right away.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An engine, an in-memory preference store, a fixed seed and a template library of
// placeholder pieces; the static generator events are left without subscribers.
class TracksTest : public EngineTest {
protected:
    // The store, the random state and the debug shapes are static and shared by all tests in the
    // process. Resetting them here makes a test see the same values whether it runs alone or after
    // others.
    TracksTest() {
        PreferenceStore::SetCurrent(PreferenceStore::OpenInMemory());
        Random::Seed(1234);
        DebugDraw::Clear();
        for (const char* name :
             {"Start", "Side", "Corner", "End", "BridgeA", "BridgeB", "Tile", "Turn", "Finish",
              "HurdleS", "HurdleM", "HurdleL", "EnvXS", "EnvS", "EnvM", "EnvL", "EnvXL"}) {
            library.AddPlaceholder(name);
        }
    }
    ~TracksTest() override { PreferenceStore::SetCurrent(nullptr); }

    TemplateRef T(const char* name) const { return library.Find(name); }
    // Goes to the in-memory store set by the constructor, so no level carries over to another
    // test.
    void SetLevel(int level) { PrefStore::SetInt("currentLevel", level); }

    // A preset with every template set and the default numbers.
    SegmentPresetRef MakeSegmentPreset(const std::string& name = "P") const {
        // A new object for each call, so a test can change its preset without affecting another
        // one.
        auto p = std::make_shared<SegmentPreset>();
        p->name = name;
        p->TrackStart = T("Start");
        p->TrackSideObjects = T("Side");
        p->TrackCorner = T("Corner");
        p->TrackEnd = T("End");
        p->Bridges = {T("BridgeA"), T("BridgeB")};
        return p;
    }

    // One template in every list.
    PixelLevelPresetsRef MakePixelPreset() const {
        auto p = std::make_shared<PixelLevelPresets>();
        p->name = "Pixels";
        p->TrackSideObject = T("Tile");
        p->TrackCorner = T("Turn");
        p->TrackFinishPoint = T("Finish");
        p->HurdlesSmall = {T("HurdleS")};
        p->HurdlesMedium = {T("HurdleM")};
        p->HurdlesLarge = {T("HurdleL")};
        p->EnvMini = {T("EnvXS")};
        p->EnvSmall = {T("EnvS")};
        p->EnvMedium = {T("EnvM")};
        p->EnvLarge = {T("EnvL")};
        p->EnvExtraLarge = {T("EnvXL")};
        return p;
    }

    // A scene entity, inactive so that settings can be made before the component starts.
    template <class C>
    C& AddInactive(Scene& scene, const std::string& name) {
        // Only the latest entity is remembered, so each AddInactive needs its Activate before the
        // next.
        host_ = &scene.CreateEntity(name);
        host_->SetActive(false);
        return host_->AddComponent<C>();
    }
    // Requires an earlier AddInactive, since host_ starts out null.
    void Activate() { host_->SetActive(true); }

    TemplateLibrary library;

private:
    Entity* host_ = nullptr;
};

}  // namespace sd::testing
