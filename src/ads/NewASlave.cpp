/*
 * Swaps picture and tap target together each time the banner view hands over another ad.
 */
#include "ads/NewASlave.h"

#include <stdexcept>

#include "platform/core/Entity.h"
#include "platform/ui/Button.h"

namespace sd {

void NewASlave::SetAd(AdObjectPtr ad) {
    // An empty image marks the first call, so repeated ad changes don't add a second click
    // listener.
    if (!image) {
        Image* own = GetComponent<Image>();
        if (!own)
            throw std::runtime_error("NewASlave on '" + GetEntity().name +
                                     "': no image on the entity");
        image = own;
        GetEntity().GetOrAddComponent<Button>().onClick.AddListener(this,
                                                                    &NewASlave::OnClickListener);
        own->SetEnabled(true);
    }
    adObject = std::move(ad);
    // Tests the member because ad was moved from above.
    image->sprite = adObject ? adObject->adImage : nullptr;
}

void NewASlave::OnClickListener() {
    if (adObject) adObject->GoToAppLink();
}

}  // namespace sd
