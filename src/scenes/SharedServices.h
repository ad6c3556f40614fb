#pragma once
#include <string>

#include "platform/core/Scene.h"

namespace sd {

// The single-instance services that outlive scenes: the music player (with the tap sound),
// the cross-promotion ad client with its full-screen canvas, and the connectivity notice.
// Every scene that can be the first one adds them; once one lives, nothing more is made.
void AddSharedServices(Scene& scene);

// The ad feed's address, encrypted as the feed's texts are (what `adfeed encrypt` prints),
// from SD_AD_FEED_URL; empty when unset.
std::string ConfiguredAdFeedAddress();
// Ads run only with both an encrypted feed address and a pass phrase configured.
bool AdsConfigured();

inline constexpr const char* kAdFeedVariable = "SD_AD_FEED_URL";

}  // namespace sd
