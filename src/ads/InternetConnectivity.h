#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"

namespace sd {

// Watches the platform's network reachability flag and shows a notice canvas while the
// device cannot reach a network. One instance for the whole run; it contacts no server.
class InternetConnectivity : public Component {
    SD_COMPONENT(InternetConnectivity)
public:
    // ---- settings ----
    Ref<Canvas> InternetConnectivityCanvas;  // shown while there is no connectivity
    float TimeToRepeat = 2;                  // seconds of game time between two polls
    bool WorkInEditor = false;               // also poll when not running on Android
    bool showLog = false;                    // write debug log lines

    static inline Ref<InternetConnectivity> manager;    // the live monitor
    static inline Ref<InternetConnectivity> singleton;  // the live monitor, for the duplicate test

    void OnCreate() override;

    // One poll: shows the notice when the network is not reachable, hides it when it is.
    void UpdateConnectivity();
    // Reachable by carrier data or by local area network, as the platform reports it.
    static bool isNetAvailable();
};

}  // namespace sd
