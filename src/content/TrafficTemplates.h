#pragma once
#include <vector>

#include "platform/core/Template.h"

namespace sd {

// The traffic cars, "Traffic/..." templates: slow and fast kinds of a van, a car and a truck.
// Wheels are children named "...Wheel..." so that the traffic component finds them.
std::vector<TemplateRef> MakeTrafficTemplates();

}  // namespace sd
