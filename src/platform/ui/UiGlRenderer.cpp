/*
 * Uploads a batch's vertices and indices to GL buffers and draws its calls in order with one
 * shader program. The constructor records the vertex format in a vertex array once, and each Draw
 * then sends the atlas changes, refills the buffers and walks the draw calls, binding a texture
 * for each. Buffer sizes and the atlas's identity and width are remembered between frames, so
 * storage is made again only when they no longer fit.
 */
#include "platform/ui/UiGlRenderer.h"

#include <cstddef>

#include <epoxy/gl.h>

#include "platform/render/GlProgram.h"
#include "platform/render/GlRenderer.h"

namespace sd {
namespace {

// Maps pixels to clip space: on a screen 1280 wide, x = 0 gives -1, 640 gives 0 and 1280 gives 1.
// Both axes point up, so nothing is flipped.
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

constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace

UiGlRenderer::UiGlRenderer() {
    program_ = CompileGlProgram("interface", kVertex, kFragment);
    screenUniform_ = glGetUniformLocation(program_, "uScreen");
    textureUniform_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so it has to be made while vao_ is bound. Draw
    // relies on it and never binds ebo_ itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    // Unbound before any change to the buffer bindings. Unbinding the element buffer while the
    // vertex array was still bound would erase it from the array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenTextures(1, &atlasTexture_);
}

// The names belong to the GL context they were made in, so that context must be current here as
// well.
UiGlRenderer::~UiGlRenderer() {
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
    int first = 0, count = 0;
    // Another atlas object or a changed width means the texture's storage no longer matches, and a
    // partial update could not repair that.
    if (atlasOf_ != &atlas || atlasSize_ != t.Width()) {
        // First use or a grown atlas: the whole of it, with its filtering.
        atlasOf_ = &atlas;
        atlasSize_ = t.Width();
        // The range is not used, since the whole image goes up next; the call takes the pending
        // rows so that they need not be sent again.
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

// The atlas is uploaded before the early return, so new glyph rows reach the texture even in a
// frame that draws nothing. The draw count is reset first for the same reason: an empty frame
// reports 0.
void UiGlRenderer::Draw(const UiBatch& batch, int width, int height, GlyphAtlas& atlas) {
    lastDrawCalls_ = 0;
    glActiveTexture(GL_TEXTURE0);
    UploadAtlas(atlas);
    if (batch.Indices().empty() || width < 1 || height < 1) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    glUseProgram(program_);
    glUniform2f(screenUniform_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(textureUniform_, 0);
    // Must come before the element buffer calls below, because that buffer target refers to
    // whatever the bound vertex array holds.
    glBindVertexArray(vao_);
    // Buffers grow to the largest frame and are refilled in place after that.
    const size_t vBytes = batch.Vertices().size() * sizeof(UiVertex);
    const size_t iBytes = batch.Indices().size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (vBytes > vboBytes_) {
        // Twice the need leaves headroom: a frame of 1000 bytes reserves 2000, and storage is made
        // again only for a frame above 2000. The null data pointer just reserves; the call after
        // it fills in the bytes.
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
    for (const UiDrawCall& call : batch.Calls()) {
        if (call.indexCount == 0) continue;
        // The atlas is the default for a key with both pointers null. If both are set, the render
        // texture wins because it is tested last.
        unsigned texture = atlasTexture_;
        if (call.texture.texture) texture = GpuTextureOf(*call.texture.texture);
        if (call.texture.target) texture = GpuTextureOf(*call.texture.target);
        if (!texture) continue;  // no renderer to upload it: nothing to show
        glBindTexture(GL_TEXTURE_2D, texture);
        // With an element buffer bound, the last argument is a byte offset, not an address:
        // firstIndex 6 becomes 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(call.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<size_t>(call.firstIndex) * sizeof(uint32_t)));
        ++lastDrawCalls_;
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace sd
