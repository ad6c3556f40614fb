#pragma once
#include "platform/core/Math.h"

namespace sd {

struct GlMesh;
class Material;
class MeshRenderer;

// The light of a frame: the scene's Light or the default sun.
struct GlSun {
    Vector3 direction;  // where the light travels
    Color color;
    Color ambient;
    bool shadows;
};

// One sub-mesh of a renderer as a camera pass draws it, or as the shadow map draws it.
struct GlDrawItem {
    const GlMesh* mesh;
    unsigned first, count;  // index range of the sub-mesh
    const Material* material;
    unsigned texture;
    Matrix4x4 model;
    bool receiveShadows;
    float distance;  // from the eye, metres; orders the draws
    float radius;    // of the world bounding sphere, metres; the shadow caster test
    const MeshRenderer* renderer;
    bool mirrored;  // the model turns space inside out (an odd number of negative scales)
};

}  // namespace sd
