#pragma once
#include "platform/core/Engine.h"

namespace sd {

// Marks an entity as a piece of a track; no fields, no behaviour.
class ObjectTypes : public Component {
    SD_COMPONENT(ObjectTypes)
};

}  // namespace sd
