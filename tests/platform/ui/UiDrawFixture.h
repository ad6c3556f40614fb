#pragma once
#include <memory>
#include <string>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiGlRenderer.h"
#include "platform/ui/UiPainter.h"
#include "platform/window/Window.h"

#include "support/Display.h"

namespace sd::testing {

// An engine with a hidden window, its renderer and the interface painter; Draw paints the
// live canvases into an offscreen image of any size (black behind them) and reads it back.
// Skips the test where no display opens (fails it where the run requires one).
class UiDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        const WindowSettings ws = WindowSettings::Offscreen(64, 64);
        try {
            window = std::make_unique<Window>(ws);
        } catch (const WindowError& e) {
            SD_SKIP_WITHOUT_DISPLAY(e.what());
        }
        renderer = std::make_unique<GlRenderer>(*window);
        painter = std::make_unique<UiPainter>(UiFonts::LoadDejaVu());
        gl = std::make_unique<UiGlRenderer>();
        canvas = &scene.CreateEntity("Canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        gl.reset();
        painter.reset();
        renderer.reset();
        window.reset();
    }

    // The interface at this screen size; row 0 is the bottom row.
    Texture Draw(int width, int height) {
        // Cameras first, so render textures hold this frame's picture.
        renderer->DrawFrame();
        GLuint fbo = 0, color = 0;
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        // The scissor rectangle clips glClear too, so one left on by an earlier draw would keep
        // old pixels outside it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        const Vector2 size{static_cast<float>(width), static_cast<float>(height)};
        // Paint comes first because the draw below reads both the batch and the atlas.
        painter->Paint(size, batch);
        gl->Draw(batch, width, height, painter->Atlas());
        Texture out(width, height);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reads the framebuffer bound above, so this has to come before it is unbound and deleted.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels().data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteTextures(1, &color);
        glDeleteFramebuffers(1, &fbo);
        glDisable(GL_BLEND);
        return out;
    }

    // Designs the canvas for exactly this image size: one reference pixel per pixel.
    void UseReference(int width, int height) {
        // Changes the fixture's own canvas only; a canvas that a test adds needs its own reference
        // size.
        canvas->GetComponent<Canvas>()->referenceResolution = {static_cast<float>(width),
                                                               static_cast<float>(height)};
    }

    Entity& Element(const std::string& name, Entity* parent, Vector2 anchor, Vector2 size,
                    Vector2 position = {0, 0}) {
        Entity& e = scene.CreateEntity(name, parent ? parent : canvas);
        auto& l = e.AddComponent<RectLayout>();
        // One fraction serves as anchor and pivot, so an element sits against the matching point
        // of its parent. With {0, 1}, size 200 x 80 and position {24, -24} on a 1280 x 720 canvas,
        // the top-left corner is at (24, 696) and the bottom edge at 616.
        l.anchorMin = l.anchorMax = l.pivot = anchor;
        l.size = size;
        l.position = position;
        return e;
    }
    Image& Rect(const std::string& name, Entity* parent, Vector2 anchor, Vector2 size, Color color,
                Vector2 position = {0, 0}) {
        Image& image = Element(name, parent, anchor, size, position).AddComponent<Image>();
        image.color = color;
        return image;
    }

    Engine engine;
    // Initialised from engine, so it must stay declared after it.
    Scene& scene = engine.CreateScene("ui draw test");
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<UiPainter> painter;
    std::unique_ptr<UiGlRenderer> gl;
    UiBatch batch;
    Entity* canvas = nullptr;
};

// Channels within `tolerance` of each other (8-bit values).
inline ::testing::AssertionResult Near(Rgba8 got, Rgba8 want, int tolerance = 3) {
    // The channels arrive as int, so the differences can go negative without wrapping. With
    // tolerance 3 and 128 wanted, 125 passes and 124 fails.
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    // Alpha is not compared.
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want ("
               << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace sd::testing
