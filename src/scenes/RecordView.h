#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "progress/BestRuns.h"

namespace sd {

// Three stars in a row under `parent`, `size` pixels each, centred at `offset` from `anchor`;
// ShowStars lights the first n.
std::vector<Ref<Image>> MakeStarRow(Entity& parent, const std::string& name, float size,
                                    Vector2 anchor, Vector2 offset);
void ShowStars(const std::vector<Ref<Image>>& stars, int lit);

// "18.25 s": a best time as the screens show it.
std::string RecordTime(int centiseconds);

// A level tile's record: a band along its top with the stars and the best time. Made once per
// tile; hidden while the level has no record.
void ShowRecordOnTile(Entity& tile, const std::optional<BestRun>& best);

// The completion screen's record: the stars this run earned and the best time, with
// "NEW RECORD" when the run is the level's best now. Filled when the screen shows.
class RecordView : public Component {
    SD_COMPONENT(RecordView)
public:
    // ---- settings ----
    std::vector<Ref<Image>> stars;
    Ref<Text> line;             // "NEW RECORD  best 18.25 s" or "best 17.90 s"
    Ref<Text> walletText;       // the balance, counting up to the paid one as the screen shows
    Ref<Text> rewardText;       // "+200"
    float countSeconds = 1.2f;  // real seconds of the count
    float countDelay = 0.4f;    // real seconds before it starts

    void OnEnable() override;
    void OnUpdate() override;

private:
    float shown_ = 0;  // real seconds the screen has been up
};

// The driver level that XP gives, on the profile button: "LV 3".
class DriverLevelView : public Component {
    SD_COMPONENT(DriverLevelView)
public:
    // ---- settings ----
    Ref<Text> label;

    void OnEnable() override;
};

}  // namespace sd
