/*
 * Names ad kinds for display in text, numbering any value outside the enumeration, and passes an
 * ad's store link to the app services for opening.
 */
#include "ads/AdObject.h"

#include "platform/app/AppServices.h"

namespace sd {

std::string ToString(AdTypes type) {
    switch (type) {
        case AdTypes::FullScreen:
            return "FullScreen";
        case AdTypes::Banner250x350:
            return "Banner250x350";
        case AdTypes::Icon200x200:
            return "Icon200x200";
    }
    return "AdTypes(" + std::to_string(static_cast<int>(type)) + ")";
}

void AdObject::GoToAppLink() const { AppServices::OpenUrl(appUrl); }

}  // namespace sd
