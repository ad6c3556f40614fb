/*
 * Keeps templates by unique name and marks each root with the name it was added under, which
 * TemplateNameOf later reads back from an entity.
 */
#include "tracks/TemplateLibrary.h"

#include <stdexcept>

namespace sd {

std::string TemplateNameOf(const Entity& entity) {
    if (auto* origin = entity.GetComponent<TemplateOrigin>()) return origin->templateName;
    return entity.name;
}

void TemplateLibrary::Add(TemplateRef entityTemplate) {
    if (!entityTemplate) throw std::invalid_argument("template library: null template");
    const std::string& name = entityTemplate->Name();
    if (name.empty()) throw std::invalid_argument("template library: a template needs a name");
    if (templates_.contains(name)) {
        throw std::invalid_argument("template library: the name '" + name + "' is taken");
    }
    Entity& root = entityTemplate->Root();
    // A root that already carries a mark keeps it, so its origin name can differ from the name it
    // is stored under here.
    if (!root.GetComponent<TemplateOrigin>())
        root.AddComponent<TemplateOrigin>().templateName = name;
    templates_.emplace(name, std::move(entityTemplate));
}

TemplateRef TemplateLibrary::AddPlaceholder(const std::string& name) {
    TemplateRef t = Template::Create(name);
    // An empty or taken name throws from Add, before anything is returned.
    Add(t);
    return t;
}

TemplateRef TemplateLibrary::Find(std::string_view name) const {
    // The map's std::less<> comparator accepts a string_view, so no std::string is built for the
    // lookup.
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second;
}

}  // namespace sd
