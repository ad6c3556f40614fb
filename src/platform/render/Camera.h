#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RunningList.h"

namespace sd {

// What a camera fills its image with before drawing the scene.
enum class CameraClearFlags { Sky = 1, SolidColor = 2, DepthOnly = 3 };

// Looks along its entity's forward axis (+z) and draws the scene: into the window, or into its
// target texture when it has one. Cameras draw in depth order, target-texture cameras first.
class Camera : public Component {
    SD_COMPONENT(Camera)
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;  // metres
    float farClipPlane = 1000;   // metres
    CameraClearFlags clearFlags = CameraClearFlags::Sky;
    Color backgroundColor{0.357f, 0.655f, 0.902f, 1};  // SolidColor only
    float depth = 0;                                   // lower draws first
    RenderTextureRef targetTexture;                    // empty: the window
    // Times each drawing of this camera, the GPU's work included (it waits for the GPU, so
    // only for measuring): lastDrawMs holds the last one, -1 before any.
    bool measureDraw = false;
    double lastDrawMs = -1;

    // Projection for an image of this width / height, mapping the view volume to GL clip space
    // (camera space looks down +z).
    Matrix4x4 ProjectionMatrix(float aspect) const;
    // World to camera space: the inverse of the entity's position and rotation (scale ignored).
    Matrix4x4 WorldToCameraMatrix() const;

    // The camera of the window: the enabled camera of lowest depth without a target texture,
    // among active entities; null when there is none.
    static Camera* Main();

    void OnEnable() override { listed_.Join(*this); }
    void OnDisable() override { listed_.Leave(); }

private:
    RunningList<Camera>::Entry listed_;
};

}  // namespace sd
