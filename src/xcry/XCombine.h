#pragma once
#include "platform/core/Component.h"

namespace sd {

// Marks an entity whose meshes, and those of the entities below it, take part in mesh combining.
class XCombine : public Component {
    SD_COMPONENT(XCombine)
};

}  // namespace sd
