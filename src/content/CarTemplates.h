#pragma once
#include <vector>

#include "platform/core/Template.h"

#include "content/CarDesign.h"

namespace sd {

// The five player cars, "Cars/Car0" to "Cars/Car4", in the order of the car selection and of
// the Levels asset's "CarsTemplates". Each call builds fresh templates; the meshes come from the
// asset database (a missing mesh file is a ResourceError).
std::vector<TemplateRef> MakeCarTemplates();

// One player car from its design: body and wheel visuals, colliders, rigid body, its sounds and the
// vehicle controller tuned as the design says.
TemplateRef MakeCarTemplate(const CarDesign& design);

}  // namespace sd
