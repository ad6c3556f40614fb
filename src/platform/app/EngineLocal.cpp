#include "platform/app/EngineLocal.h"

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"

namespace sd {
namespace {

constexpr const char* kHolderName = "~PlatformState";

// The last holder found; checked against the current engine at each use.
Ref<EngineLocalHolder> g_cached;
Engine* g_cachedEngine = nullptr;

}  // namespace

EngineLocalHolder* EngineLocalHolder::ForCurrentEngine() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& engine = Engine::Current();
    // A handle outlives its engine and reads empty afterwards, even when a new engine is built
    // at the same address.
    if (EngineLocalHolder* h = g_cached.Get(); h && g_cachedEngine == &engine) return h;
    Scene& scene = engine.TemplateScene();
    EngineLocalHolder* found = nullptr;
    for (Entity* root : scene.Roots()) {
        if (root->name == kHolderName) {
            found = root->GetComponent<EngineLocalHolder>();
            if (found) break;
        }
    }
    if (!found) found = &scene.CreateEntity(kHolderName).AddComponent<EngineLocalHolder>();
    g_cached = Ref<EngineLocalHolder>(found);
    g_cachedEngine = &engine;
    return found;
}

}  // namespace sd
