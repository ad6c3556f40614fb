#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/render/DebugDraw.h"
#include "platform/render/GlFixture.h"
#include "platform/render/GlResources.h"
#include "platform/render/Light.h"
#include "platform/render/PngCodec.h"
#include "platform/render/ViewCover.h"

#include "support/TempFolder.h"

namespace sd::testing {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A red cube on a grey ground, lit from above and a little from -x, seen from the front.
class KnownSceneTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        AddMesh("Ground", Mesh::CreatePlane(), Color{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0}, {3, 1, 3});
        AddMesh("Cube", Mesh::CreateCube(), Color::Red(), {0, 1, 0}, {2, 2, 2});
        Entity& sun = scene.CreateEntity("Sun");
        sun.GetTransform().SetRotation(
            Quaternion::LookRotation(Vector3{0.6f, -1, 0}.Normalized(), Vector3::Forward()));
        sun.AddComponent<Light>();
        target = RenderTexture::Create(kWidth, kHeight);
        camera = &AddCamera({0, 7, -9}, {0, 0.5f, 0}, target);
    }
    Rgba8 At(const Texture& image, Vector3 world) const {
        auto [x, y] = PixelOf(*camera, world, kWidth, kHeight);
        return image.GetRgba8(x, y);
    }

    RenderTextureRef target;
    Camera* camera = nullptr;
};

TEST_F(KnownSceneTest, PixelsOfThePngHaveTheExpectedColours) {
    renderer->DrawFrame();
    // Through a PNG file and back, as a screenshot would be read.
    TempFolder temp;
    const std::string path = temp.File("scene.png");
    {
        const auto png = EncodePng(renderer->ReadPixels(*target));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    const Texture image = LoadTextureFile(path);
    if (const char* keep = std::getenv("SD_KEEP_RENDER_PNG"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(image.Width(), kWidth);

    const Rgba8 top = At(image, {0, 2, 0});  // the cube's lit top face
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.g, 40);
    EXPECT_LT(top.b, 40);
    const Rgba8 front = At(image, {0, 1, -1});  // the face towards the camera: darker red
    EXPECT_GT(front.r, 80);
    EXPECT_LT(front.r, top.r);
    EXPECT_LT(front.g, 40);

    const Rgba8 litGround = At(image, {-3, 0, -3});
    // Grey stays grey, a little cool in the sky's ambient light.
    EXPECT_NEAR(litGround.r, litGround.b, 12);
    EXPECT_NEAR(litGround.r, litGround.g, 12);
    EXPECT_GT(litGround.r, 100);
    // The light leans towards +x, so the cube's shadow falls on the ground at +x.
    const Rgba8 shaded = At(image, {1.6f, 0, -0.5f});
    EXPECT_LT(shaded.r + 30, litGround.r) << "shadow of the cube";
    const Rgba8 unshaded = At(image, {-1.6f, 0, -0.5f});
    EXPECT_NEAR(unshaded.r, litGround.r, 8) << "no shadow on the side the light comes from";

    // The sky: blue over white-blue, brighter towards the horizon.
    const Rgba8 sky = image.GetRgba8(kWidth / 2, kHeight - 1);
    EXPECT_GT(sky.b, sky.r + 20);
    EXPECT_GT(sky.b, 200);
}

TEST_F(KnownSceneTest, UploadsOnceAndAgainOnlyWhenChanged) {
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().meshUploads, 2);
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2);
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().meshUploads, 0);

    Entity* cube = engine.FindEntity("Cube");
    MeshRef mesh = cube->GetComponent<MeshFilter>()->sharedMesh;
    mesh->RecalculateNormals();
    auto texture = std::make_shared<Texture>(2, 2);
    cube->GetComponent<MeshRenderer>()->sharedMaterials[0]->mainTexture = texture;
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().meshUploads, 1);
    EXPECT_EQ(renderer->LastFrameStats().textureUploads, 1);
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().textureUploads, 0);
    texture->SetPixel(0, 0, Color::Red());
    const unsigned name = GpuTextureOf(*texture);
    EXPECT_NE(name, 0u);
    EXPECT_EQ(GpuTextureOf(*texture), name) << "the same GL texture, filled again";
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().textureUploads, 1) << "one upload for one change";
}

TEST_F(KnownSceneTest, UnderACoverNoCameraDrawsAndTheSceneIsUploadedWithinTheBudget) {
    ViewCover& cover = CurrentViewCover();
    EXPECT_TRUE(cover.rendererPresent);
    cover.CoverThisFrame();
    cover.uploadBudgetMs = 0;  // no time for any upload this frame
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 0);
    EXPECT_EQ(renderer->LastFrameStats().meshUploads, 0);
    EXPECT_EQ(cover.checkedFrame, engine.FrameCount());
    EXPECT_EQ(cover.assetsTotal, 2);
    EXPECT_EQ(cover.assetsPending, 2);

    cover.uploadBudgetMs = 1000;
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().meshUploads, 2);
    EXPECT_EQ(cover.assetsPending, 0);
    EXPECT_TRUE(cover.UploadedAsOf(engine.FrameCount()));

    cover.CoverThisFrame(true);  // a warm-up: the whole pass, squeezed into a corner
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2);
    EXPECT_EQ(renderer->LastFrameStats().meshUploads, 0);

    engine.StepFrame();  // a frame the cover no longer asks for: drawn, nothing left to upload
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2);
    EXPECT_EQ(renderer->LastFrameStats().meshUploads, 0);
}

// A mesh and texture unused for long are freed on the GPU; shown again, they are uploaded
// afresh (not drawn from the freed copies last used).
TEST_F(KnownSceneTest, AnUploadLongUnusedIsFreedAndMadeAgain) {
    Entity& cube = *engine.FindEntity("Cube");
    auto texture = std::make_shared<Texture>(2, 2);
    for (int i = 0; i < 4; ++i) texture->SetPixel(i % 2, i / 2, Color::White());
    cube.GetComponent<MeshRenderer>()->sharedMaterials[0]->mainTexture = texture;
    renderer->DrawFrame();
    cube.SetActive(false);
    for (long i = 0; i <= GlResources::kIdleFrames + 120; ++i) renderer->DrawFrame();
    cube.SetActive(true);
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().meshUploads, 1);
    EXPECT_EQ(renderer->LastFrameStats().textureUploads, 1);
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2);
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().meshUploads, 0);
    EXPECT_EQ(renderer->LastFrameStats().textureUploads, 0);
    const Texture image = renderer->ReadPixels(*target);
    EXPECT_GT(At(image, {0, 2, 0}).r, 200) << "the cube is drawn";
}

TEST_F(KnownSceneTest, WhatIsBehindTheCameraIsCulled) {
    AddMesh("Behind", Mesh::CreateCube(), Color::Blue(), {0, 8, -30});
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().culled, 1);
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2);
}

// Culling tests the whole bounding sphere: a big cube whose middle is off the right edge of the
// view still shows its left part there.
TEST_F(KnownSceneTest, ACubeReachingIntoTheViewFromBesideItIsDrawn) {
    float x = 0;  // the first point at the cube's height and depth that is off the right edge
    while (PixelOf(*camera, {x, 1, 0}, kWidth, kHeight).first < kWidth + 4) x += 0.05f;
    AddMesh("Beside", Mesh::CreateCube(), Color::Blue(), {x + 1, 1, 0}, {3, 3, 3});
    renderer->DrawFrame();
    EXPECT_EQ(renderer->LastFrameStats().culled, 0);
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 3);
    const Texture image = renderer->ReadPixels(*target);
    const Rgba8 edge =
        image.GetRgba8(kWidth - 2, PixelOf(*camera, {x, 1, 0}, kWidth, kHeight).second);
    EXPECT_GT(edge.b, edge.r + 40) << "the blue cube at the right edge";
}

TEST_F(KnownSceneTest, DrawsWhatRunsAndNothingElse) {
    Entity& cube = *engine.FindEntity("Cube");
    auto draws = [&] {
        renderer->DrawFrame();
        return renderer->LastFrameStats().drawCalls;
    };
    EXPECT_EQ(draws(), 2);
    cube.GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_EQ(draws(), 1) << "a disabled renderer";
    cube.GetComponent<MeshRenderer>()->SetEnabled(true);
    EXPECT_EQ(draws(), 2);
    cube.SetActive(false);
    EXPECT_EQ(draws(), 1) << "an inactive entity";
    cube.SetActive(true);
    EXPECT_EQ(draws(), 2);
    Entity& copy = engine.Spawn(cube, {4, 1, 0}, Quaternion::Identity());
    EXPECT_EQ(draws(), 3) << "a spawned copy draws as well";
    engine.DestroyNow(copy);
    engine.DestroyNow(cube);
    EXPECT_EQ(draws(), 1) << "destroyed ones are gone";
}

// The cube stands still and its shadow map is kept from frame to frame; a small car drives
// past it. Both shadows must be where their casters are now, not where they were.
TEST_F(KnownSceneTest, MovingAndStillCastersBothShadowRight) {
    Entity& car = AddMesh("Car", Mesh::CreateCube(), Color::Blue(), {-2.5f, 0.5f, -2.5f});
    Entity& cube = *engine.FindEntity("Cube");
    // The ground just past the car's +x side, where its shadow falls, at a depth along z.
    auto beside = [](float z) { return Vector3{-1.75f, 0, z}; };
    float z = -2.5f;
    for (int i = 0; i < 40; ++i) {
        z += 0.05f;
        car.GetTransform().SetLocalPosition({-2.5f, 0.5f, z});
        renderer->DrawFrame();
    }
    EXPECT_EQ(renderer->LastFrameStats().shadowMapsReused, 1) << "the cube's map is kept";
    EXPECT_EQ(renderer->LastFrameStats().shadowDrawCalls, 1) << "only the car is drawn again";
    Texture image = renderer->ReadPixels(*target);
    const Rgba8 lit = At(image, {-3, 0, -3});
    EXPECT_LT(At(image, beside(z)).r + 30, lit.r) << "the car's shadow where it is now";
    EXPECT_NEAR(At(image, beside(z - 0.75f)).r, lit.r, 8) << "and none where it was";
    EXPECT_LT(At(image, {1.6f, 0, -0.5f}).r + 30, lit.r) << "the still cube's shadow";

    // A still caster that goes or moves takes its shadow along at once.
    cube.GetTransform().SetLocalPosition({0, 1, 6});
    car.SetActive(false);
    renderer->DrawFrame();
    image = renderer->ReadPixels(*target);
    EXPECT_NEAR(At(image, {1.6f, 0, -0.5f}).r, lit.r, 8) << "the cube's old shadow is gone";
    EXPECT_NEAR(At(image, beside(z)).r, lit.r, 8) << "the car's shadow went with it";
}

// Normals turn with their faces: a cube rolled 45 degrees under a sun straight above shows
// its two upper faces equally lit (a normal turned the other way would leave one in shade).
TEST_F(GlTest, ATurnedFaceIsLitAsItFaces) {
    Entity& cube = AddMesh("Cube", Mesh::CreateCube(), Color::Red(), {0, 0, 0}, {2, 2, 2});
    cube.GetTransform().SetRotation(Quaternion::Euler(0, 0, 45));
    Entity& sun = scene.CreateEntity("Sun");
    sun.GetTransform().SetRotation(Quaternion::LookRotation(Vector3::Down(), Vector3::Forward()));
    sun.AddComponent<Light>().shadows = false;
    auto target = RenderTexture::Create(kWidth, kHeight);
    Camera& camera = AddCamera({0, 3, -8}, {0, 0, 0}, target);
    renderer->DrawFrame();
    const Texture image = renderer->ReadPixels(*target);
    auto at = [&](Vector3 world) {
        auto [x, y] = PixelOf(camera, world, kWidth, kHeight);
        return image.GetRgba8(x, y);
    };
    // The middles of the faces that were +x and +y, now up and to either side.
    const Rgba8 right = at({0.7f, 0.7f, 0}), left = at({-0.7f, 0.7f, 0});
    EXPECT_GT(right.r, 150);
    EXPECT_NEAR(right.r, left.r, 12);
}

// Two half-transparent panes, red in front of blue: drawn far to near, the red one is mixed in
// last and the overlap is mostly red; near to far, blue would win.
TEST_F(GlTest, TransparentDrawsBlendFarToNear) {
    auto pane = [&](const char* name, Color color, float z) {
        color.a = 0.5f;
        AddMesh(name, Mesh::CreateCube(), color, {0, 0, z}, {4, 4, 0.1f});
    };
    pane("Near", Color::Red(), -2);  // listed first, so that the order has to be made
    pane("Far", Color::Blue(), 0);
    Entity& sun = scene.CreateEntity("Sun");
    sun.GetTransform().SetRotation(Quaternion::LookRotation(Vector3::Forward(), Vector3::Up()));
    sun.AddComponent<Light>().shadows = false;
    RenderTextureRef target = RenderTexture::Create(kWidth, kHeight);
    AddCamera({0, 0, -10}, {0, 0, 0}, target);
    renderer->DrawFrame();
    const Rgba8 overlap = renderer->ReadPixels(*target).GetRgba8(kWidth / 2, kHeight / 2);
    EXPECT_GT(overlap.r, overlap.b + 30) << int(overlap.r) << " " << int(overlap.b);
}

TEST_F(GlTest, MainTextureWithItsOffset) {
    // Left half red, right half blue; an offset of half a width swaps the halves.
    auto texture = std::make_shared<Texture>(2, 1);
    texture->SetPixel(0, 0, Color::Red());
    texture->SetPixel(1, 0, Color::Blue());
    Entity& quad = AddMesh("Quad", Mesh::CreatePlane(1), Color::White(), {0, 0, 0});
    auto material = quad.GetComponent<MeshRenderer>()->sharedMaterials[0];
    material->mainTexture = texture;
    auto target = RenderTexture::Create(64, 64);
    Camera& cam = AddCamera({0, 10, 0}, {0, 0, 0}, target);
    cam.GetTransform().SetRotation(Quaternion::LookRotation(Vector3::Down(), Vector3::Forward()));

    struct Case {
        float offset;
        bool leftIsRed;
    };
    for (const Case c : {Case{0, true}, Case{0.5f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.offset);
        material->mainTextureOffset = {c.offset, 0};
        renderer->DrawFrame();
        const Texture image = renderer->ReadPixels(*target);
        auto [lx, ly] = PixelOf(cam, {-2.5f, 0, 0}, 64, 64);
        auto [rx, ry] = PixelOf(cam, {2.5f, 0, 0}, 64, 64);
        const Rgba8 left = image.GetRgba8(lx, ly), right = image.GetRgba8(rx, ry);
        EXPECT_EQ(left.r > left.b, c.leftIsRed);
        EXPECT_EQ(right.b > right.r, c.leftIsRed);
        EXPECT_LT(left.g, 30);
    }
}

// Records one green line across the view, as a component of the diagnostics would.
class GreenLine : public Component, public DebugDrawer {
    SD_COMPONENT(GreenLine)
public:
    void OnDrawDebug() override { DebugDraw::Line({-20, 0.5f, 0}, {20, 0.5f, 0}, Color::Green()); }
};

TEST_F(GlTest, F3ShowsTheDebugDrawingInTheWindow) {
    Camera& cam = AddCamera({0, 0.5f, -6}, {0, 0.5f, 0});
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
    scene.CreateEntity("Diagnostics").AddComponent<GreenLine>();
    // Green pixels in the column through the middle of the window.
    auto greenInColumn = [&] {
        renderer->DrawFrame();
        const Texture image = renderer->ReadWindowPixels();
        int green = 0;
        for (int y = 0; y < image.Height(); ++y) {
            const Rgba8 p = image.GetRgba8(image.Width() / 2, y);
            if (p.g > 200 && p.r < 60 && p.b < 60) ++green;
        }
        return green;
    };
    EXPECT_EQ(greenInColumn(), 0) << "hidden until asked for";
    SDL_Event f3{};
    f3.type = SDL_KEYDOWN;
    f3.key.keysym.sym = SDLK_F3;
    window->Dispatch(f3);
    EXPECT_TRUE(renderer->showDebugDraw);
    EXPECT_GE(greenInColumn(), 1);
    window->Dispatch(f3);
    EXPECT_EQ(greenInColumn(), 0) << "F3 again hides it";
}

TEST_F(GlTest, OverlayPassesRunInOrderWithA2dState) {
    std::vector<int> ran;
    bool depthTest = true, blend = false;
    renderer->AddOverlayPass(5, [&] { ran.push_back(5); });
    const int removed = renderer->AddOverlayPass(1, [&] { ran.push_back(99); });
    renderer->AddOverlayPass(1, [&] {
        ran.push_back(1);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        blend = glIsEnabled(GL_BLEND);
        glEnable(GL_DEPTH_TEST);  // left behind for the next pass to find reset
    });
    renderer->AddOverlayPass(3, [&] {
        ran.push_back(3);
        if (glIsEnabled(GL_DEPTH_TEST)) ran.push_back(-1);
    });
    renderer->RemoveOverlayPass(removed);
    renderer->DrawFrame();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 5}));
    EXPECT_FALSE(depthTest);
    EXPECT_TRUE(blend);
}

TEST(GlHeadless, NoRendererMeansNoGl) {
    Engine engine;
    EXPECT_EQ(GlRenderer::Current(), nullptr);
    EXPECT_EQ(Window::Current(), nullptr);
    Texture texture(4, 4);
    EXPECT_EQ(GpuTextureOf(texture), 0u);
    engine.StepFrames(3);  // and the frame goes on without drawing
}

}  // namespace
}  // namespace sd::testing
