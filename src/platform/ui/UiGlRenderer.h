#pragma once
#include "platform/ui/Font.h"
#include "platform/ui/UiBatch.h"

namespace sd {

// Draws a UiBatch with one GL program into the bound framebuffer: screen pixels to the
// viewport, texture times vertex colour, straight alpha. Needs a current GL 3.3 context
// (made while it is) and, for textures and render textures, the current GlRenderer.
class UiGlRenderer {
public:
    UiGlRenderer();
    ~UiGlRenderer();
    UiGlRenderer(const UiGlRenderer&) = delete;
    UiGlRenderer& operator=(const UiGlRenderer&) = delete;

    // Draws `batch` over a framebuffer of this size (pixels); the atlas's new rows go up first.
    // Leaves the program, vertex array and texture unbound again.
    void Draw(const UiBatch& batch, int width, int height, GlyphAtlas& atlas);

    int LastDrawCalls() const { return lastDrawCalls_; }  // one per texture of the batch

    // Whether a triangle shows its texture (of this size, in texels) texel for pixel: screen
    // and texture differ by a whole number of pixels (rows possibly flipped), or it reads one
    // texel's centre all over (a plain shape on the atlas's white). Such a triangle looks the
    // same sampled nearest as filtered, and nearest is half the cost of a software
    // rasteriser's pixel; a scaled one (a pressed button) is filtered.
    static bool ReadsTexelForPixel(const UiVertex* const v[3], float width, float height);
    // The three corners read the centre of one texel (a plain shape): nearest or filtered, the
    // same colour.
    static bool ReadsOneTexel(const UiVertex* const v[3], float width, float height);

private:
    void UploadAtlas(GlyphAtlas& atlas);

    unsigned program_ = 0;
    int screenUniform_ = -1;
    int textureUniform_ = -1;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    size_t vboBytes_ = 0, eboBytes_ = 0;
    unsigned atlasTexture_ = 0;
    unsigned nearestSampler_ = 0;          // for triangles that read their texture texel for pixel
    const GlyphAtlas* atlasOf_ = nullptr;  // whose pixels the atlas texture holds
    int atlasSize_ = 0;                    // and at what size
    int lastDrawCalls_ = 0;
};

}  // namespace sd
