#pragma once
#include <memory>
#include <string>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace sd {

// A packaged picture by resource name ("ui/ButtonPrimary", "icons/Lock", "textures/Asphalt"),
// decoded once per file and shared, so every screen that shows it uses one texture (uploaded
// once). Throws ResourceError naming the resource when it is missing or not a whole PNG.
std::shared_ptr<Texture> LoadPackagedTexture(const std::string& name);

// A sprite over the whole packaged picture: pivot at its centre, 100 pixels per unit.
std::shared_ptr<Sprite> LoadPackagedSprite(const std::string& name);

// Starts decoding every picture of a packaged folder ("levels/thumbs") on a few threads of
// their own; a later load of one of them takes it from there instead of decoding it. For
// folders the first screen needs, while it is being built.
void PrefetchPackagedImages(const std::string& folder);

// Forgets the decoded pictures (tests that rewrite a file; the next load decodes again).
void UnloadPackagedImages();

}  // namespace sd
