#pragma once

namespace sd {

class Entity;

// What the canvases and canvas groups above an entity allow. A canvas or canvas group only
// counts while its component is enabled; a group with ignoresGroupsAbove stops the walk up.

// The product of the alphas of the groups on the entity and its ancestors (0..1).
float EffectiveAlpha(const Entity& entity);
// False when a group on the entity or an ancestor is not interactable.
bool GroupsAllowInteraction(const Entity& entity);
// Whether a pointer can reach the entity: it is active, no canvas on it or above it is
// disabled, and no group on it or above it has blocksRaycasts off.
bool PointerCanReach(const Entity& entity);

}  // namespace sd
