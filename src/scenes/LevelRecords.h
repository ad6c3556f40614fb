#pragma once
#include <optional>

#include "platform/core/Component.h"

#include "economy/CompletionRewards.h"
#include "progress/BestRuns.h"

namespace sd {

// At a level's completion: keeps the run as the level's best when it is better, and pays its
// coins and XP, all in one store transaction. One lives in the level scene; the completion
// screen shows what it did. A replay keeps and pays nothing.
class LevelRecords : public Component {
    SD_COMPONENT(LevelRecords)
public:
    // ---- state ----
    std::optional<RunOffer> offer;  // empty until the level is completed
    CompletionReward reward;
    int walletBefore = 0;  // the money balance before the reward
    int walletAfter = 0;

    static LevelRecords* FindLive();
    void KeepAndPay();

    void OnStart() override;  // listens for the game manager's completion
};

}  // namespace sd
