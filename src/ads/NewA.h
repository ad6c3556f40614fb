#pragma once
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"

#include "ads/AdObject.h"

namespace sd {

class NewASlave;

// An ad view: one picture showing an ad of one kind, fixed or random and changing every few
// seconds; it registers with the ad client until the client can give it its ads.
class NewA : public Component {
    SD_COMPONENT(NewA)
public:
    // ---- settings ----
    AdTypes AdType = AdTypes::FullScreen;  // the kind of ads shown
    bool UserChild = false;       // the picture is on a child: activate the first child and use
                                  // the first image on this entity or below it
    bool RandomAds = true;        // a random ad, changed every refreshRate seconds
    int adindex = 0;              // the ad shown when RandomAds is off
    float refreshRate = 3;        // seconds of game time between registration attempts and changes
    bool UseAdsPriority = false;  // the first random pick of the view's life is PriorityIndex
    int PriorityIndex = 0;
    std::vector<Ref<NewASlave>> slaves;  // further pictures of a banner view

    // ---- state ----
    Ref<Image> UiImage;  // the image that shows the ad
    int LinkIndex = 0;   // index within ads of the ad shown and opened on a tap
    bool isRegistered = false;
    std::optional<std::vector<AdObjectPtr>>
        ads;  // the ads of the view's kind; none until registered

    void OnStart() override;

    // Cancels the repeating registration once registered; else asks the first live client.
    void RegisterThis();
    // Takes the ads, marks the view registered and shows it.
    void SetAdDetails(std::vector<AdObjectPtr> adObject);
    // The show step; does nothing without an ad (or before the view has started).
    void SetUi();
    // Waits refreshRate seconds, then shows again if the view has an ad.
    Routine Shuffle();
    // Opens the store page of the ad at LinkIndex, if there is one.
    void OnClickListener();

private:
    // The one pending Shuffle; a template copy starts without one.
    struct PendingShuffle {
        RoutineHandle handle;
        PendingShuffle() = default;
        PendingShuffle(const PendingShuffle&) {}
        PendingShuffle& operator=(const PendingShuffle&) { return *this; }
    };
    PendingShuffle shuffle_;
};

}  // namespace sd
