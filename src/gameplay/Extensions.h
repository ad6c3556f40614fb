#pragma once
#include <functional>
#include <string_view>

#include "platform/core/Entity.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"

namespace sd {

// Button utilities the level scene's screens use: add a callback to a button's click event.
// Callbacks are added, never replaced.
class Extensions {
public:
    // The button component on `entity`; throws std::runtime_error naming the entity when it
    // has none.
    static void AddButtonEvent(Entity& entity, std::function<void()> callback);
    // A member callback, skipped once its target is destroyed.
    template <class C>
    static void AddButtonEvent(Entity& entity, C* target, void (C::*method)()) {
        RequireButton(entity).onClick.AddListener(target, method);
    }

    // The button on the child of `transform` found under `buttonName` (a name or a path);
    // throws std::runtime_error naming both when the child or its button is missing.
    static void AddButtonEventChild(Transform& transform, std::string_view buttonName,
                                    std::function<void()> callback);
    template <class C>
    static void AddButtonEventChild(Transform& transform, std::string_view buttonName, C* target,
                                    void (C::*method)()) {
        AddButtonEvent(RequireChild(transform, buttonName), target, method);
    }

private:
    static Button& RequireButton(Entity& entity);
    static Entity& RequireChild(Transform& transform, std::string_view buttonName);
};

}  // namespace sd
