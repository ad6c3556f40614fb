/*
 * Combines settings from an entity up to the root of its hierarchy to tell how visible it is and
 * whether it can be used or hit. The group queries share one upward walk, so a group that ignores
 * those above cuts them all off at the same place. The canvas check in PointerCanReach walks
 * separately and is not shortened by groups.
 */
#include "platform/ui/UiReach.h"

#include "platform/core/Entity.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace sd {
namespace {

// Calls visit on each enabled group from the entity upwards, until a group ignores its parents.
template <class F>
void ForEachGroup(const Entity& entity, F&& visit) {
    for (const Transform* t = &entity.GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->GetEntity().GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            visit(*g);
            // Only noted here, so the other groups on this same entity still count before the walk
            // ends.
            stop = stop || g->ignoresGroupsAbove;
        }
        if (stop) return;
    }
}

}  // namespace

float EffectiveAlpha(const Entity& entity) {
    float alpha = 1;
    ForEachGroup(entity, [&](const CanvasGroup& g) { alpha *= Clamp01(g.alpha); });
    return alpha;
}

bool GroupsAllowInteraction(const Entity& entity) {
    bool allowed = true;
    ForEachGroup(entity, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool PointerCanReach(const Entity& entity) {
    if (!entity.ActiveInHierarchy()) return false;
    for (const Transform* t = &entity.GetTransform(); t; t = t->Parent())
        for (Canvas* c : t->GetEntity().GetComponents<Canvas>())
            if (!c->Enabled()) return false;
    bool blocks = true;
    ForEachGroup(entity, [&](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts; });
    return blocks;
}

}  // namespace sd
