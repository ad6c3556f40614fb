#pragma once
#include <memory>
#include <string>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace sd {

// Kind of a cross-promotion ad; the values are stored as int in scene data.
enum class AdTypes : int { FullScreen = 0, Banner250x350 = 1, Icon200x200 = 2 };

// The kind's name as written in code ("FullScreen", "Banner250x350", "Icon200x200");
// "AdTypes(n)" for a value outside the enumeration.
std::string ToString(AdTypes type);

// One fetched ad. The client's list owns it; views share it.
struct AdObject {
    std::shared_ptr<Sprite> adImage;     // the ad's picture, over the whole of texture2d
    std::shared_ptr<Texture> texture2d;  // the decoded image (2 x 2 when it did not decode)
    AdTypes AdType = AdTypes::Icon200x200;
    std::string appUrl;    // store page link of the promoted app
    std::string bundleId;  // decrypted bundle id, or the decryption's failure message

    // Opens appUrl through the app services, which refuse anything but https and market links.
    void GoToAppLink() const;
};

using AdObjectPtr = std::shared_ptr<AdObject>;

}  // namespace sd
