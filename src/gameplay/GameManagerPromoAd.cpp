// The game manager's one operation that belongs to the cross-promotion ads.
#include "platform/core/Log.h"

#include "ads/NewAd.h"
#include "gameplay/GameManager.h"

namespace sd {

void GameManager::ShowPromoAd() {
    NewAd* client = NewAd::adsManager.Get();
    if (!client) {
        Log::Warning("GameManager.ShowPromoAd: no live ad client");
        return;
    }
    client->ShowFullScreen();
}

}  // namespace sd
