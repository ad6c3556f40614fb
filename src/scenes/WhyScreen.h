#pragma once
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "gameplay/GameManager.h"

namespace sd {

namespace ScreenNames {
inline constexpr const char* WhyButton = "WhyButton";  // on the failure screen
inline constexpr const char* WhyScreen = "WhyScreen";
inline constexpr const char* WhyBackButton = "WhyBackButton";
inline constexpr const char* WhyReplayButton = "WhyReplayButton";
inline constexpr const char* ReplayBadge = "ReplayBadge";  // over the road while a replay plays
inline constexpr const char* ReplaySpeedButton = "ReplaySpeedButton";  // 4x / 1x on the badge
}  // namespace ScreenNames

// The failure explained: the level's picture from above with the route driven and each
// counted hit marked by its number, the hits listed (time, speed, what was hit), and a button
// that plays the last five seconds before the failing hit again from the run's input log.
// Filled from the level's recorder each time it shows.
class WhyView : public Component {
    SD_COMPONENT(WhyView)
public:
    // ---- settings ----
    Ref<Image> map;  // the level's picture; the marks are its children
    // One row per hit, as many as the limit allows: number, time, speed, what was hit.
    std::vector<std::array<Ref<Text>, 4>> rows;
    Ref<Text> reason;     // why the level failed
    float mapSize = 400;  // reference pixels
    int level = 0;

    static constexpr double kReplaySeconds = 5;

    // Loads the level again, replaying this run's log unseen up to five seconds before the
    // failing hit, then watched to the end.
    void ReplayLastSeconds();

    void OnEnable() override;

private:
    void Mark(Entity& layer, Vector2 at, float size, Color color, const std::string& label);
};

// The failure screen's "WHY?" button, the screen it opens, and the replay badge.
void BuildWhyScreen(Entity& canvas, GameManager& manager, int level, int collisionLimit);

}  // namespace sd
