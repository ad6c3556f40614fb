/*
 * Wires callbacks to button clicks; a missing child or button throws at wiring time, with the
 * entity's name, instead of leaving a dead button.
 */
#include "gameplay/Extensions.h"

#include <stdexcept>
#include <string>

namespace sd {

Button& Extensions::RequireButton(Entity& entity) {
    Button* button = entity.GetComponent<Button>();
    if (!button) throw std::runtime_error("entity '" + entity.name + "' has no button");
    return *button;
}

// FindChild returns null when nothing matches, which becomes an exception here, so callers get a
// usable reference.
Entity& Extensions::RequireChild(Transform& transform, std::string_view buttonName) {
    Entity* child = transform.GetEntity().FindChild(buttonName);
    if (!child) {
        throw std::runtime_error("entity '" + transform.GetEntity().name + "' has no child '" +
                                 std::string(buttonName) + "'");
    }
    return *child;
}

void Extensions::AddButtonEvent(Entity& entity, std::function<void()> callback) {
    RequireButton(entity).onClick.AddListener(std::move(callback));
}

// Two lookups can throw: first the child, then the button on it.
void Extensions::AddButtonEventChild(Transform& transform, std::string_view buttonName,
                                     std::function<void()> callback) {
    AddButtonEvent(RequireChild(transform, buttonName), std::move(callback));
}

}  // namespace sd
