#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace sd {

class RenderTexture;
using RenderTextureRef = std::shared_ptr<RenderTexture>;

// An image that a camera draws into instead of the window (a 3D view inside a screen). Its
// pixels live on the GPU only; GpuTextureOf gives the interface layer the GL texture to show.
// Headless it is just a size.
class RenderTexture {
public:
    static constexpr int kMaxSize = 4096;  // pixels a side

    // Throws std::invalid_argument unless 1 <= width, height <= kMaxSize.
    static RenderTextureRef Create(int width, int height, std::string name = "RenderTexture") {
        Check(width, height, name);
        auto t = std::make_shared<RenderTexture>();
        t->width_ = width;
        t->height_ = height;
        t->name_ = std::move(name);
        return t;
    }

    // A new size for the same texture (a view shown larger or smaller); the renderer makes
    // its GPU copy again at the next draw. Throws like Create.
    void Resize(int width, int height) {
        Check(width, height, name_);
        width_ = width;
        height_ = height;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    uint64_t Id() const { return id_; }

private:
    static void Check(int width, int height, const std::string& name) {
        if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
            throw std::invalid_argument("render texture '" + name + "' size " +
                                        std::to_string(width) + " x " + std::to_string(height) +
                                        " is outside 1 .. " + std::to_string(kMaxSize));
        }
    }
    static uint64_t NextId() {
        static uint64_t next = 1;  // the frame loop's thread only
        return next++;
    }

    int width_ = 1;
    int height_ = 1;
    std::string name_;
    uint64_t id_ = NextId();
};

}  // namespace sd
