/*
 * Taps a control the way a pointer would, instead of calling it directly. ReachAsPlayer takes the
 * centre of the control's drawn rectangle and asks the interface what lies on top there;
 * TapAsPlayer sends the press and release to that point only if the control itself would take
 * them. Otherwise the result carries a message and no pointer event is sent.
 */
#include "playthrough/PlayerTap.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointerInput.h"

namespace sd {

TapReach ReachAsPlayer(const Entity& control) {
    TapReach r;
    const std::string& name = control.name;
    if (!RootCanvasOf(control)) {
        r.message = "'" + name + "' is not on the interface";
        return r;
    }
    r.at = ScreenRectOf(control).Center();
    Entity* top = PickUiElement(UiHitTargets(UiScreen::Size()), r.at);
    if (!top) {
        r.message = "'" + name + "' is not where a tap can reach it";
        return r;
    }
    r.taker = PointerHandlerOf(top);
    if (r.taker == &control) {
        r.reached = true;
        return r;
    }
    // Name what the player would have hit: a popup's backdrop says more as its popup.
    const Entity* over = r.taker ? r.taker : top;
    // A cover that handles no taps is named by its parent, if it has one.
    if (!r.taker && top->GetTransform().Parent()) over = &top->GetTransform().Parent()->GetEntity();
    r.message = "'" + name + "' is covered by '" + over->name + "'";
    return r;
}

TapResult TapAsPlayer(Engine& engine, const std::string& name) {
    // The interface calls below take no engine, so this one is made current first.
    Engine::CurrentScope scope(engine);
    Entity* e = engine.FindEntity(name);
    if (!e) return {false, "no '" + name + "' on screen"};
    const TapReach reach = ReachAsPlayer(*e);
    if (!reach.reached) return {false, reach.message};
    const auto* button = e->GetComponent<Button>();
    const auto* toggle = e->GetComponent<Toggle>();
    const auto* field = e->GetComponent<InputField>();
    // Each of the three components present must be usable; an entity with none of them is tapped
    // anyway.
    if ((button && !button->IsUsable()) || (toggle && !toggle->IsUsable()) ||
        (field && !field->IsUsable()))
        return {false, "'" + name + "' cannot be used now"};
    UiPointer::Down(UiPointer::kMouse, reach.at);
    UiPointer::Up(UiPointer::kMouse, reach.at);
    return {true, {}};
}

}  // namespace sd
