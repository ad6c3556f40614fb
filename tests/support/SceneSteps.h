#pragma once

#include "platform/core/Engine.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelComplete.h"
#include "playthrough/MenuRoad.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"

namespace sd::testing {

// Loads the level scene at `level` and steps until the car can be driven, then a little more:
// the camera has eased out and the car has settled.
inline void ToLevel(Engine& engine, int level) {
    PrefStore::SetInt(PrefKeysManager::CURRENT_LEVEL_KEY, level);
    engine.LoadScene(kLevelScene);
    StepUntilLevelPlays(engine, HeadlessFrames(engine));
    engine.StepSeconds(1.5f);
}

// The level at `level` completed once hits count, and its completion screen faded in.
inline void Finish(Engine& engine, int level) {
    ToLevel(engine, level);
    engine.StepSeconds(GameManager::kDamageDelay);
    LevelComplete::LevelCompleted.Raise();
    engine.StepSeconds(2);
}

// Level 0 failed by the mode's whole limit of hits once they count, its failure screen up.
inline void Fail(Engine& engine) {
    ToLevel(engine, 0);
    engine.StepSeconds(GameManager::kDamageDelay);
    GameManager* m = engine.FindFirst<GameManager>();
    for (int i = 0; i < m->MaxCollisionCount; ++i) m->OnPlayerCollision(CollisionInfo{});
    engine.StepSeconds(1.5f);
}

}  // namespace sd::testing
