/*
 * Turns the game manager's completion event into a stored run and a payment. The listener added at
 * start takes the hit count from the manager and the clock and input log from the recorder, offers
 * the run to the best runs, then works out the reward from that offer's outcome. Once filled, the
 * offer also stops a second payment.
 */
#include "scenes/LevelRecords.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"

#include "economy/AssetsManagers.h"
#include "economy/AssetsUi.h"
#include "economy/ExtensionsManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/RunRecorder.h"
#include "progress/PrefStore.h"

namespace sd {

LevelRecords* LevelRecords::FindLive() {
    return Engine::HasCurrent() ? Engine::Current().FindFirst<LevelRecords>() : nullptr;
}

void LevelRecords::OnStart() {
    if (GameManager* manager = GameManager::FindLive())
        manager->OnLevelCompleted.AddListener(this, &LevelRecords::KeepAndPay);
}

void LevelRecords::KeepAndPay() {
    GameManager* manager = GameManager::FindLive();
    RunRecorder* recorder = RunRecorder::FindLive();
    // A finish reached after the level failed completes nothing to keep.
    if (offer || !manager || !recorder || recorder->replaying || manager->IsLevelFailed) return;
    const InputLog& log = recorder->log;
    // The count is the number of the next hit, so 3 here means 2 collisions.
    const int collisions = manager->CollisionCount - 1;
    const double seconds = Engine::Current().GameTime() - recorder->startTime;
    // Rounded, not cut: 41.237 s becomes 4124.
    const int centis = static_cast<int>(std::lround(seconds * 100));
    // A copy, so that the result line leaves the recorder's own log unchanged.
    InputLog kept = log;
    char line[96];
    std::snprintf(line, sizeof line, "completed collisions=%d seconds=%.2f", collisions, seconds);
    kept.result = line;

    PrefStore::Transaction together;  // the record and the pay, or neither
    offer = BestRuns::Offer(log.mode, log.level, collisions, centis, manager->MaxCollisionCount,
                            ParTimes::For(log.level), kept.Serialize());
    reward = CompletionReward::For(offer->stars, offer->firstCompletion, offer->newRecord);
    walletBefore = AssetsManagers::Get(Assets::Money, AssetsUi::kMoneyShownWhenUnset);
    // The wallet shows 1000 before its first write: a reward builds on what was shown, not on
    // an absent 0.
    if (!PrefStore::HasKey(ExtensionsManager::GetAssetKey(Assets::Money)))
        AssetsManagers::Set(Assets::Money, walletBefore);
    AssetsManagers::Add(Assets::Money, reward.coins);
    AssetsManagers::Add(Assets::XP, reward.xp);
    // Needs no default: the key existed or was written above.
    walletAfter = AssetsManagers::Get(Assets::Money);
}

}  // namespace sd
