#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Template.h"

namespace sd {

// Marks the root of a template with the template's name, so that copies spawned from it
// can say where they came from (the level tools print it).
class TemplateOrigin : public Component {
    SD_COMPONENT(TemplateOrigin)
public:
    std::string templateName;
};

// The name of the template an entity was spawned from, or the entity's own name when it
// carries no origin mark.
std::string TemplateNameOf(const Entity& entity);

// Named entity templates that the track data assets refer to. Stands in for the asset
// database until it exists; presets look their templates up here by name.
class TemplateLibrary {
public:
    // Adds a template, marked with its origin, under its own name. Throws
    // std::invalid_argument for a null or unnamed template or a name already taken.
    void Add(TemplateRef entityTemplate);
    // Adds an empty template: one entity named `name`. What headless tools and tests use.
    TemplateRef AddPlaceholder(const std::string& name);

    // Null when absent.
    TemplateRef Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    int Count() const { return static_cast<int>(templates_.size()); }

private:
    std::map<std::string, TemplateRef, std::less<>> templates_;
};

}  // namespace sd
