#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace sd {

class Entity;
class Engine;

// A loaded scene: the entities it owns and its root entities in order.
class Scene {
public:
    enum class Kind { Loaded, KeptAlive, Templates };

    Scene(Engine* engine, Kind kind, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int BuildIndex() const { return buildIndex_; }
    const std::string& Name() const { return name_; }
    Kind GetKind() const { return kind_; }
    // Live scenes run lifecycles; template holders do not.
    bool IsLive() const { return engine_ && kind_ != Kind::Templates && !building_; }

    // Creates a root entity in this scene.
    Entity& CreateEntity(const std::string& name = "Entity");
    Entity& CreateEntity(const std::string& name, Entity* parent);
    const std::vector<Entity*>& Roots() const { return roots_; }
    int EntityCount() const { return static_cast<int>(entities_.size()); }
    Engine* GetEngine() const { return engine_; }

private:
    friend class Engine;
    friend class Entity;
    friend class Transform;

    void AddRoot(Entity* e);
    void RemoveRoot(Entity* e);
    void Adopt(std::unique_ptr<Entity> e);
    std::unique_ptr<Entity> Release(Entity* e);

    Engine* engine_;
    Kind kind_;
    int buildIndex_;
    std::string name_;
    bool building_ = false;
    std::vector<std::unique_ptr<Entity>> entities_;
    std::vector<Entity*> roots_;
};

}  // namespace sd
