#pragma once
#include <memory>
#include <string>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"

namespace sd {

// An entity tree held outside any scene; spawning copies it, settings included.
class Template {
public:
    explicit Template(std::string name);
    static std::shared_ptr<Template> Create(const std::string& name) {
        return std::make_shared<Template>(name);
    }
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& Name() const { return root_->name; }
    Entity& Root() { return *root_; }
    const Entity& Root() const { return *root_; }
    // Adds a child entity under `parent` (the root when null).
    Entity& CreateChild(const std::string& name, Entity* parent = nullptr);

private:
    std::unique_ptr<Scene> holder_;
    Entity* root_;
};

using TemplateRef = std::shared_ptr<Template>;

}  // namespace sd
