/*
 * Keeps a scene's entities in two lists: entities_ owns them, roots_ points at the root ones. A
 * new entity passes through Adopt, AddRoot and, given a parent, SetParent; Release takes one out
 * of both lists and hands its ownership to the caller. Template reuses this path with a private
 * scene that has no engine, so IsLive() is false there.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Template.h"

namespace sd {

Scene::Scene(Engine* engine, Kind kind, int buildIndex, std::string name)
    : engine_(engine), kind_(kind), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    // Children first so that no transform points at a freed parent.
    roots_.clear();
    while (!entities_.empty()) entities_.pop_back();
}

Entity& Scene::CreateEntity(const std::string& name) { return CreateEntity(name, nullptr); }

Entity& Scene::CreateEntity(const std::string& name, Entity* parent) {
    auto e = std::make_unique<Entity>(name);
    Entity& ref = *e;
    Adopt(std::move(e));
    AddRoot(&ref);
    // False makes the fresh local values count from the parent; true would rewrite them to hold
    // the pose the entity had as a root.
    if (parent) ref.GetTransform().SetParent(&parent->GetTransform(), false);
    return ref;
}

void Scene::AddRoot(Entity* e) { roots_.push_back(e); }

void Scene::RemoveRoot(Entity* e) {
    auto it = std::find(roots_.begin(), roots_.end(), e);
    if (it != roots_.end()) roots_.erase(it);
}

void Scene::Adopt(std::unique_ptr<Entity> e) {
    e->scene_ = this;
    entities_.push_back(std::move(e));
}

std::unique_ptr<Entity> Scene::Release(Entity* e) {
    // From the back: a tree goes deepest first, and its newest entities sit at the end.
    auto rit = std::find_if(entities_.rbegin(), entities_.rend(),
                            [&](const std::unique_ptr<Entity>& p) { return p.get() == e; });
    if (rit == entities_.rend()) return nullptr;
    // base() lies one past the match: for the last entity it is end(), hence the step back.
    auto it = std::prev(rit.base());
    std::unique_ptr<Entity> out = std::move(*it);
    entities_.erase(it);
    RemoveRoot(e);
    return out;
}

Template::Template(std::string name)
    : holder_(std::make_unique<Scene>(nullptr, Scene::Kind::Templates, -1, "Templates")) {
    root_ = &holder_->CreateEntity(name);
}

Entity& Template::CreateChild(const std::string& name, Entity* parent) {
    return holder_->CreateEntity(name, parent ? parent : root_);
}

}  // namespace sd
