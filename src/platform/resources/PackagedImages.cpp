#include "platform/resources/PackagedImages.h"

#include <map>

#include "platform/render/PngCodec.h"
#include "platform/resources/Resources.h"

namespace sd {
namespace {

// By the file found for the name, so a redirected name gets its own picture.
std::map<std::string, std::shared_ptr<Sprite>>& Loaded() {
    static std::map<std::string, std::shared_ptr<Sprite>> loaded;
    return loaded;
}

std::shared_ptr<Sprite> Load(const std::string& name) {
    std::string path = Resources::FindPath(name).string();
    if (auto it = Loaded().find(path); it != Loaded().end()) return it->second;
    std::shared_ptr<Texture> texture;
    try {
        texture = std::make_shared<Texture>(LoadTextureFile(path));
    } catch (const std::exception& e) {
        throw ResourceError("picture \"" + name + "\": " + e.what());
    }
    TextureRect whole{0, 0, static_cast<float>(texture->Width()),
                      static_cast<float>(texture->Height())};
    auto sprite = std::make_shared<Sprite>(Sprite::Create(texture, whole));
    Loaded()[path] = sprite;
    return sprite;
}

}  // namespace

std::shared_ptr<Texture> LoadPackagedTexture(const std::string& name) {
    return Load(name)->texture;
}

std::shared_ptr<Sprite> LoadPackagedSprite(const std::string& name) { return Load(name); }

void UnloadPackagedImages() { Loaded().clear(); }

}  // namespace sd
