#pragma once
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace sd {

// Which mesh an entity shows; the renderer beside it draws it.
class MeshFilter : public Component {
    SD_COMPONENT(MeshFilter)
public:
    MeshRef sharedMesh;
};

}  // namespace sd
