/*
 * Polls the platform's reachability at a fixed interval and keeps a notice canvas visible while no
 * network is reachable. Creation claims the single instance first; one that fails the claim
 * neither polls nor replaces the manager.
 */
#include "ads/InternetConnectivity.h"

#include "platform/app/AppServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"

namespace sd {

void InternetConnectivity::OnCreate() {
    if (!ClaimSingleInstance(*this, singleton, /*keepAlive=*/true)) return;
    manager = this;
    if (AppServices::Platform() != RunningPlatform::Android && !WorkInEditor) return;
    if (showLog) Log::Info("Internet Connectivity Checking Started");
    CallRepeating("UpdateConnectivity", 0, TimeToRepeat, [this] { UpdateConnectivity(); });
}

void InternetConnectivity::UpdateConnectivity() {
    const bool available = isNetAvailable();
    if (showLog) {
        if (available) {
            Log::Info("Currently Connected to The Internet");
        } else {
            Log::Error("No Internet Connectivity!");
        }
    }
    Canvas* canvas = InternetConnectivityCanvas.Get();
    // Enabled equal to available means the notice is in the wrong state; otherwise it is left
    // untouched, as is a missing canvas.
    if (canvas && canvas->Enabled() == available) canvas->SetEnabled(!available);
}

bool InternetConnectivity::isNetAvailable() {
    return AppServices::Reachability() != NetworkReachability::NotReachable;
}

}  // namespace sd
