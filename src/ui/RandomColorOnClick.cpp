/*
 * Hooks Change to the entity's button, adding one if needed, and recolours the image on each
 * click.
 */
#include "ui/RandomColorOnClick.h"

#include "platform/core/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace sd {

void RandomColorOnClick::OnEnable() {
    GetEntity().GetOrAddComponent<Button>().onClick.AddListener(this, &RandomColorOnClick::Change);
}

void RandomColorOnClick::Change() {
    // An empty list has no valid index to pick.
    if (Colors.empty()) return;
    if (Image* image = GetComponent<Image>())
        image->color = Colors[Random::Range(0, static_cast<int>(Colors.size()))];
}

}  // namespace sd
