// Scenes: the build list, loads now, at the frame end and in the background, and unloading.
#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

namespace sd {

// Names match exactly, and the first of two equal ones wins. -1 is the quiet answer; RequireName
// turns it into an exception.
int Engine::SceneIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

// With three entries 0 to 2 pass; an empty list refuses every index. Callers check before
// queueing, so a wrong number throws at the request and not later inside RunSceneLoads.
void Engine::CheckIndex(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        throw std::out_of_range("no scene number " + std::to_string(buildIndex) +
                                " in the build list (it has " + std::to_string(buildList_.size()) +
                                ")");
    }
}

namespace {
int RequireName(const Engine& e, const std::string& name) {
    int i = e.SceneIndexOf(name);
    if (i < 0) throw std::out_of_range("no scene named '" + name + "' in the build list");
    return i;
}
}  // namespace

void Engine::LoadScene(int buildIndex, LoadMode mode) {
    CheckIndex(buildIndex);
    // Only queued: the scenes of the calling code stay whole until RunSceneLoads. The null op
    // marks a load that nobody follows.
    pendingLoads_.push_back(PendingLoad{buildIndex, mode, nullptr});
}

void Engine::LoadScene(const std::string& name, LoadMode mode) {
    LoadScene(RequireName(*this, name), mode);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneInBackground(int buildIndex, LoadMode mode) {
    CheckIndex(buildIndex);
    auto op = std::make_shared<SceneLoad>();
    op->buildIndex_ = buildIndex;
    op->mode_ = mode;
    // The queue shares op with the caller, so dropping the returned pointer does not cancel the
    // load.
    pendingLoads_.push_back(PendingLoad{buildIndex, mode, op});
    return op;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneInBackground(const std::string& name, LoadMode mode) {
    return LoadSceneInBackground(RequireName(*this, name), mode);
}

void Engine::RunSceneLoads() {
    if (pendingLoads_.empty()) return;
    // Taking the queue away first lets code run by BuildScene request further loads: they land in
    // the emptied pendingLoads_ and wait for the next call, while this loop's vector stays
    // untouched.
    std::vector<PendingLoad> loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    std::vector<PendingLoad> keep;
    for (PendingLoad& load : loads) {
        if (load.op) {
            // The first frame end reads the scene in; activation waits until it is allowed.
            if (load.op->framesSeen_++ == 0) load.op->progress_ = 0.9f;
            if (!load.op->allowActivation_ || load.op->framesSeen_ < 1) {
                keep.push_back(load);
                continue;
            }
            BuildScene(load.buildIndex, load.mode);
            load.op->progress_ = 1.0f;
            load.op->done_ = true;
        } else {
            BuildScene(load.buildIndex, load.mode);
        }
    }
    // Loads held back go ahead of those requested during this pass, which keeps the order of the
    // requests.
    keep.insert(keep.end(), pendingLoads_.begin(), pendingLoads_.end());
    pendingLoads_ = std::move(keep);
}

// With LoadMode::Single the old scenes are destroyed before this returns, so references into them,
// the caller's own included, end here.
Scene& Engine::LoadSceneNow(int buildIndex, LoadMode mode) {
    CheckIndex(buildIndex);
    return BuildScene(buildIndex, mode);
}

void Engine::UnloadScene(Scene& s) {
    // Destroying one root may change roots_ or take other roots with it, so the loop walks a copy
    // of handles and skips those that come back null.
    std::vector<Ref<Entity>> roots(s.roots_.begin(), s.roots_.end());
    for (auto& r : roots)
        if (Entity* e = r.Get()) DestroyEntityNow(*e);
    // Must be cleared before the erase below frees the scene, or activeScene_ would dangle.
    if (activeScene_ == &s) activeScene_ = nullptr;
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                 [&](const std::unique_ptr<Scene>& p) { return p.get() == &s; }),
                  scenes_.end());
}

Scene& Engine::BuildScene(int buildIndex, LoadMode mode) {
    if (mode == LoadMode::Single) {
        // UnloadScene erases from scenes_, which would break a loop over it, so the victims are
        // collected first. Leaving out keptAlive_ is what lets entities moved by KeepAlive
        // survive.
        std::vector<Scene*> old;
        for (auto& s : scenes_)
            if (s.get() != keptAlive_) old.push_back(s.get());
        for (Scene* s : old) UnloadScene(*s);
        // Background loads of the old scenes' callers stay queued; their owners may be gone.
    }
    const SceneEntry& entry = buildList_[buildIndex];
    scenes_.push_back(std::make_unique<Scene>(this, Scene::Kind::Loaded, buildIndex, entry.name));
    Scene& scene = *scenes_.back();
    // Any other mode takes over the active place only when it is vacant.
    if (mode == LoadMode::Single || !activeScene_) activeScene_ = &scene;
    scene.building_ = true;
    if (entry.build) Guard(("building scene " + entry.name).c_str(), [&] { entry.build(scene); });
    scene.building_ = false;
    // Activation starts once the build function is through. It may add or destroy roots, hence
    // another copy of handles; roots added meanwhile are not visited here.
    std::vector<Ref<Entity>> roots(scene.roots_.begin(), scene.roots_.end());
    for (auto& r : roots)
        if (Entity* e = r.Get()) ActivateTree(*e);
    return scene;
}

Scene& Engine::CreateScene(const std::string& name) {
    // No build list entry stands behind this scene, hence -1. It starts empty, with no build
    // function to run.
    scenes_.push_back(std::make_unique<Scene>(this, Scene::Kind::Loaded, -1, name));
    Scene& scene = *scenes_.back();
    if (!activeScene_) activeScene_ = &scene;
    return scene;
}

int Engine::ActiveSceneIndex() const { return activeScene_ ? activeScene_->BuildIndex() : -1; }

std::string Engine::ActiveSceneName() const {
    return activeScene_ ? activeScene_->Name() : std::string();
}

void Engine::KeepAlive(Entity& entity) {
    // The whole tree moves, since a child kept alone would still hang under a parent that dies
    // with its scene.
    Entity& root = entity.GetTransform().Root().GetEntity();
    root.MoveToScene(keptAlive_);
}

}  // namespace sd
