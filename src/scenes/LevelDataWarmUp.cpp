#include "scenes/LevelDataWarmUp.h"

#include <chrono>
#include <exception>

#include "platform/audio/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/render/ViewCover.h"
#include "platform/resources/AssetDatabase.h"
#include "platform/resources/Resources.h"

#include "scenes/SceneAudio.h"

namespace sd {

void LevelDataWarmUp::OnUpdate() {
    if (done || LoadStepBudgetMs() <= 0) return;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto spent = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    try {
        if (!listed_) {
            listed_ = true;
            // Decoded on a thread of its own, for the level's start, which would wait for it.
            PrefetchPackagedClip(SceneClips::DriveMusic);
            CurrentViewCover().warmUpScaling = true;
            for (const auto& [kind, id] : AssetDatabase::AllIds())
                if (kind == AssetKind::Mesh) meshes_.push_back(id);
            // Their files are read and parsed on a thread of their own; what is left here is
            // making the meshes of the parsed text, a share of the reading's cost.
            Resources::PrefetchJson(AssetDatabase::MeshFilesToRead());
        }
        // Under the loading screen nothing else is drawn: what is left is read faster, before
        // the level's build needs it.
        const ViewCover& cover = CurrentViewCover();
        const bool covered = cover.coveredFrame >= Engine::Current().FrameCount() - 1;
        const double budget = covered ? coveredBudgetMs : budgetMs;
        while (next_ < meshes_.size() && spent() < budget) {
            try {
                AssetDatabase::GetMesh(meshes_[next_++]);
            } catch (const std::exception&) {
                // A level's own mesh that cannot be read fails that level alone, whose load
                // says what is wrong where the player sees it; the others are still read.
            }
        }
        if (next_ < meshes_.size()) return;
    } catch (const std::exception& e) {
        Log::Warning(std::string("level data not read ahead: ") + e.what());
    }
    done = true;
}

}  // namespace sd
