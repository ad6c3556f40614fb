#include "drive/PointerTap.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointerInput.h"

namespace sd::drive {

TapResult TapAsPlayer(Engine& engine, const std::string& name) {
    Engine::CurrentScope scope(engine);
    Entity* e = engine.FindEntity(name);
    if (!e) return {false, "no '" + name + "' on screen"};
    if (!RootCanvasOf(*e)) return {false, "'" + name + "' is not on the interface"};
    const Vector2 at = ScreenRectOf(*e).Center();
    Entity* top = PickUiElement(UiHitTargets(UiScreen::Size()), at);
    if (!top) return {false, "'" + name + "' is not where a tap can reach it"};
    const Entity* handler = PointerHandlerOf(top);
    // The entity itself, or a child of it that passes its taps up, must be what the
    // pointer reaches; anything else lies over it.
    if (handler != e) {
        // Name what the player would have hit: a popup's backdrop says more as its popup.
        const Entity* over = handler ? handler : top;
        if (!handler && top->GetTransform().Parent())
            over = &top->GetTransform().Parent()->GetEntity();
        return {false, "'" + name + "' is covered by '" + over->name + "'"};
    }
    const auto* button = e->GetComponent<Button>();
    const auto* toggle = e->GetComponent<Toggle>();
    const auto* field = e->GetComponent<InputField>();
    if ((button && !button->IsUsable()) || (toggle && !toggle->IsUsable()) ||
        (field && !field->IsUsable()))
        return {false, "'" + name + "' cannot be used now"};
    UiPointer::Down(UiPointer::kMouse, at);
    UiPointer::Up(UiPointer::kMouse, at);
    return {true, {}};
}

}  // namespace sd::drive
