/*
 * Gives rendering tests an engine with a scene, a hidden window and a renderer drawing to it,
 * built afresh for each test. A test fills the scene through the helpers, has the renderer draw a
 * frame, then uses the projection helper to find which pixel of the image to check.
 */
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/window/Window.h"

#include "support/Display.h"

namespace sd::testing {

// An engine with a hidden window and its renderer; skips the test where no display opens
// (fails it where the run requires one).
class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const WindowSettings ws = WindowSettings::Offscreen(320, 240);
        try {
            window = std::make_unique<Window>(ws);
        } catch (const WindowError& e) {
            // A derived SetUp still runs on after a skip here, so it must check IsSkipped() before
            // using the renderer, which is then null.
            SD_SKIP_WITHOUT_DISPLAY(e.what());
        }
        renderer = std::make_unique<GlRenderer>(*window);
    }
    void TearDown() override {
        // The renderer was built on *window, so it goes first; after a skip both are null and
        // reset does nothing.
        renderer.reset();
        window.reset();
    }

    Entity& AddMesh(const std::string& name, MeshRef mesh, Color color, Vector3 position,
                    Vector3 scale = Vector3::One()) {
        Entity& e = scene.CreateEntity(name);
        e.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
        // A new material per call lets a test change one object without recolouring another.
        auto material = Material::Create(name);
        material->color = color;
        e.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        e.GetTransform().SetLocalPosition(position);
        e.GetTransform().SetLocalScale(scale);
        return e;
    }

    Camera& AddCamera(Vector3 position, Vector3 lookAt, RenderTextureRef target = nullptr) {
        Entity& e = scene.CreateEntity("Camera");
        e.GetTransform().SetPosition(position);
        e.GetTransform().SetRotation(Quaternion::LookRotation(lookAt - position));
        Camera& c = e.AddComponent<Camera>();
        c.targetTexture = std::move(target);
        return c;
    }

    // The pixel of an image of this size where the camera sees a world point.
    static std::pair<int, int> PixelOf(const Camera& camera, Vector3 world, int width, int height) {
        // The cast keeps the aspect fractional: 160 by 120 gives 1.33, not 1.
        const Matrix4x4 vp = camera.ProjectionMatrix(static_cast<float>(width) / height) *
                             camera.WorldToCameraMatrix();
        const float x =
            vp.Get(0, 0) * world.x + vp.Get(0, 1) * world.y + vp.Get(0, 2) * world.z + vp.Get(0, 3);
        const float y =
            vp.Get(1, 0) * world.x + vp.Get(1, 1) * world.y + vp.Get(1, 2) * world.z + vp.Get(1, 3);
        const float w =
            vp.Get(3, 0) * world.x + vp.Get(3, 1) * world.y + vp.Get(3, 2) * world.z + vp.Get(3, 3);
        // Maps -1..1 to 0..size, row 0 at the bottom: x / w = 0 at width 160 gives column 80, but
        // 1 gives 160, one past the last. The point must lie in front of the camera, as w is not
        // checked.
        return {static_cast<int>((x / w * 0.5f + 0.5f) * static_cast<float>(width)),
                static_cast<int>((y / w * 0.5f + 0.5f) * static_cast<float>(height))};
    }

    Engine engine;
    // Initialised from engine, so it must stay declared after it.
    Scene& scene = engine.CreateScene("render test");
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
};

}  // namespace sd::testing
