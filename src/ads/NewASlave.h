#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"

#include "ads/AdObject.h"

namespace sd {

// A further picture of a banner view: shows one of the ads that follow the banner's own.
class NewASlave : public Component {
    SD_COMPONENT(NewASlave)
public:
    // ---- state ----
    Ref<Image> image;      // the image on this entity, found on first use
    AdObjectPtr adObject;  // the ad shown; none at first

    // Shows an ad; the first call also wires a tap on this entity to the ad's store page.
    void SetAd(AdObjectPtr ad);
    // Opens the store page of the ad shown, if any.
    void OnClickListener();
};

}  // namespace sd
