#pragma once
#include <vector>

#include "platform/core/Template.h"

namespace sd {

// The five player cars, "Cars/Car0" to "Cars/Car4", in the order of the car selection and of
// the Levels asset's "CarsTemplates". Each call builds fresh templates.
std::vector<TemplateRef> MakeCarTemplates();

}  // namespace sd
