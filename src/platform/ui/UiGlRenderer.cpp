/*
 * Draws a batch of interface triangles with OpenGL. Draw brings the atlas texture up to date,
 * refills the vertex and index buffers, then walks the batch's calls, binding each one's texture
 * and splitting its triangles into runs sampled nearest or filtered, as the two texel tests
 * decide. The constructor stores the vertex layout in a vertex array that Draw relies on. Buffer
 * capacities and the atlas last uploaded are remembered between frames, so storage is made anew
 * when one of them no longer fits.
 */
#include "platform/ui/UiGlRenderer.h"

#include <cmath>
#include <cstddef>

#include <epoxy/gl.h>

#include "platform/render/GlProgram.h"
#include "platform/render/GlRenderer.h"

namespace sd {
namespace {

// Maps 0..uScreen to clip space -1..1: x = 960 on a 1280 wide screen gives 0.75, then 0.5. Both
// spaces have y up, so nothing is flipped.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;  // screen pixels, y up
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A white texel leaves the vertex colour unchanged, which is how plain shapes are drawn from the
// atlas.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace

// Works in texels: in a texture 256 wide, u = 3.5/256 is the centre of texel 3. At a centre,
// linear filtering gives its neighbours no weight, so both samplings agree.
bool UiGlRenderer::ReadsOneTexel(const UiVertex* const v[3], float width, float height) {
    auto centre = [](float x) { return std::fabs(x - std::floor(x) - 0.5f) < 1e-3f; };
    const float u0 = v[0]->u * width, t0 = v[0]->v * height;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(v[k]->u * width - u0) >= 1e-3f || std::fabs(v[k]->v * height - t0) >= 1e-3f)
            return false;
    }
    return centre(u0) && centre(t0);
}

bool UiGlRenderer::ReadsTexelForPixel(const UiVertex* const v[3], float width, float height) {
    auto whole = [](float x) { return std::fabs(x - std::round(x)) < 1e-3f; };
    auto centre = [](float x) { return std::fabs(x - std::floor(x) - 0.5f) < 1e-3f; };
    const float u0 = v[0]->u * width, t0 = v[0]->v * height;
    // With all corners on one texture point there is no offset to compare, so the answer is
    // whether that point is a texel's centre.
    bool same = true;
    for (int k = 1; k < 3; ++k)
        same = same && std::fabs(v[k]->u * width - u0) < 1e-3f &&
               std::fabs(v[k]->v * height - t0) < 1e-3f;
    if (same) return centre(u0) && centre(t0);
    // Upright rows keep t - y constant, flipped rows keep t + y constant. Screen rows 100..110
    // showing texels 20..30 give -80 throughout; flipped, 30 + 100 and 20 + 110 both give 130. A
    // whole ox puts pixel centres on texel centres across the width.
    const float ox = u0 - v[0]->x, oy = t0 - v[0]->y, fy = t0 + v[0]->y;
    if (!whole(ox) || !(whole(oy) || whole(fy))) return false;
    bool up = true, down = true;
    // The first corner set the offsets; the other two must share them, with all three agreeing on
    // one row direction.
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(v[k]->u * width - v[k]->x - ox) > 1e-3f) return false;
        up = up && std::fabs(v[k]->v * height - v[k]->y - oy) < 1e-3f;
        down = down && std::fabs(v[k]->v * height + v[k]->y - fy) < 1e-3f;
    }
    return up || down;
}

UiGlRenderer::UiGlRenderer() {
    program_ = CompileGlProgram("interface", kVertex, kFragment);
    screenUniform_ = glGetUniformLocation(program_, "uScreen");
    textureUniform_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so Draw gets the index buffer by binding vao_
    // alone. Unbinding it while vao_ is bound would lose it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenTextures(1, &atlasTexture_);
    // A bound sampler overrides the texture's own filter settings, so one texture can be drawn
    // both ways without touching its parameters.
    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The GL context must still be current here, as it was for the constructor.
UiGlRenderer::~UiGlRenderer() {
    glDeleteSamplers(1, &nearestSampler_);
    glDeleteTextures(1, &atlasTexture_);
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void UiGlRenderer::UploadAtlas(GlyphAtlas& atlas) {
    const Texture& t = atlas.GetTexture();
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A range of rows, filled in by TakeDirtyRows. In an atlas 512 wide, a first row of 10 starts
    // the partial upload at pixel 5120.
    int first = 0, count = 0;
    if (atlasOf_ != &atlas || atlasSize_ != t.Width()) {
        // First use or a grown atlas: the whole of it, with its filtering.
        atlasOf_ = &atlas;
        atlasSize_ = t.Width();
        // The range is taken but not used, since the upload below covers every row.
        atlas.TakeDirtyRows(first, count);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t.Pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else if (atlas.TakeDirtyRows(first, count)) {
        // Only the shelves that gained glyphs since the last frame.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, t.Width(), count, GL_RGBA, GL_UNSIGNED_BYTE,
                        t.Pixels().data() + static_cast<size_t>(first) * t.Width());
    }
}

// Sets the blend factors but neither enables blending nor sets the viewport; both apply as the
// caller left them.
void UiGlRenderer::Draw(const UiBatch& batch, int width, int height, GlyphAtlas& atlas) {
    lastDrawCalls_ = 0;
    glActiveTexture(GL_TEXTURE0);
    // Comes before the early return, so new glyph rows reach the GPU even when the batch is empty.
    UploadAtlas(atlas);
    // A size of zero would make the vertex shader divide by zero.
    if (batch.Indices().empty() || width < 1 || height < 1) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    glUseProgram(program_);
    glUniform2f(screenUniform_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(textureUniform_, 0);
    glBindVertexArray(vao_);
    // Buffers grow to the largest frame and are refilled in place after that.
    const size_t vBytes = batch.Vertices().size() * sizeof(UiVertex);
    const size_t iBytes = batch.Indices().size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (vBytes > vboBytes_) {
        // Reserves twice the need: a frame of 3000 bytes makes room for 6000, and later frames up
        // to that size allocate nothing.
        vboBytes_ = vBytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), batch.Vertices().data());
    if (iBytes > eboBytes_) {
        eboBytes_ = iBytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboBytes_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes),
                    batch.Indices().data());
    // The window's alpha stays a coverage value, so a read-back or a render target is sane.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Texture& atlasPixels = atlas.GetTexture();
    const std::vector<UiVertex>& vertices = batch.Vertices();
    const std::vector<uint32_t>& indices = batch.Indices();
    for (const UiDrawCall& call : batch.Calls()) {
        if (call.indexCount == 0) continue;
        // The atlas is the default. The size must go with the chosen texture, because the tests
        // below turn texture coordinates into texels with it.
        unsigned texture = atlasTexture_;
        int texWidth = atlasPixels.Width(), texHeight = atlasPixels.Height();
        if (call.texture.texture) {
            texture = GpuTextureOf(*call.texture.texture);
            texWidth = call.texture.texture->Width();
            texHeight = call.texture.texture->Height();
        }
        // Tested after the plain texture, so a render texture wins when a key holds both.
        if (call.texture.target) {
            texture = GpuTextureOf(*call.texture.target);
            texWidth = call.texture.target->Width();
            texHeight = call.texture.target->Height();
        }
        if (!texture) continue;  // no renderer to upload it: nothing to show
        glBindTexture(GL_TEXTURE_2D, texture);
        // In runs of triangles that read texel for pixel (sampled nearest) and the rest
        // (filtered), in the batch's order: the picture is the same, the pixels cheaper. A
        // plain shape reads one texel's centre whichever way it is sampled, so it joins the run
        // it is in: a panel's rounded corners do not cut it into a draw per piece.
        const uint32_t end = call.firstIndex + call.indexCount;
        const auto w = static_cast<float>(texWidth), h = static_cast<float>(texHeight);
        uint32_t runStart = call.firstIndex;
        // Either means that no triangle of the run has needed a particular sampling yet.
        enum class Sampling { Either, Nearest, Filtered } run = Sampling::Either;
        auto flush = [&](uint32_t upTo) {
            if (upTo == runStart) return;
            // Sampler 0 hands filtering back to the texture's own settings. A run still at Either
            // is drawn nearest.
            glBindSampler(0, run == Sampling::Filtered ? 0 : nearestSampler_);
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(upTo - runStart), GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<size_t>(runStart) * sizeof(uint32_t)));
            runStart = upTo;
        };
        for (uint32_t i = call.firstIndex; i + 2 < end; i += 3) {
            const UiVertex* tri[3] = {&vertices[indices[i]], &vertices[indices[i + 1]],
                                      &vertices[indices[i + 2]]};
            const Sampling sampling = ReadsOneTexel(tri, w, h)        ? Sampling::Either
                                      : ReadsTexelForPixel(tri, w, h) ? Sampling::Nearest
                                                                      : Sampling::Filtered;
            // A run is cut when a triangle needs the other sampling. Either, Nearest, Either,
            // Filtered, Either makes two draws: the first three triangles nearest, the last two
            // filtered.
            if (sampling == Sampling::Either || sampling == run) continue;
            // Leading plain triangles are not flushed; they join the run that starts here.
            if (run != Sampling::Either) flush(i);
            run = sampling;
        }
        flush(end);
        // Counts the batch's calls that were drawn, not the runs they were split into.
        ++lastDrawCalls_;
    }
    // A sampler left bound would override the filtering of whatever is drawn next from unit 0.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace sd
