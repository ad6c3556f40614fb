/*
 * Keeps one selected control per engine and moves it by what is on screen, with no stored links
 * between neighbours. Candidates rebuilds the list of reachable controls for each query; Move
 * chooses from it by direction and distance, Cycle by place in the list, and both finish in
 * Select, which carries the mark from the old control to the new. Tab groups bend both: Cycle
 * treats a group as one stop, and Move may press the member it reaches. Select does not test its
 * argument; Selected does so later and drops what is no longer in the list.
 */
#include "platform/ui/UiNavigation.h"

#include <cmath>
#include <limits>
#include <set>

#include "platform/core/EngineLocal.h"
#include "platform/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiPointerInput.h"
#include "platform/ui/UiTabGroup.h"
#include "platform/ui/UiTextInput.h"

namespace sd {
namespace {

struct NavigationState {
    Ref<Component> selected;
    UiDevice lastDevice = UiDevice::None;
    Ref<Component> sideStepsOwner;
    std::function<void(int)> sideSteps;
};

Ref<Component>& SelectedRef() { return EngineLocal<NavigationState>().selected; }

bool IsUsableControl(Component& c) {
    if (auto* b = dynamic_cast<Button*>(&c)) return b->IsUsable();
    if (auto* t = dynamic_cast<Toggle*>(&c)) return t->IsUsable();
    if (auto* f = dynamic_cast<InputField*>(&c)) return f->IsUsable();
    return false;
}

// Null is allowed, since dynamic_cast of a null pointer gives null; Select relies on this to
// clear. Input fields get no mark here.
void Mark(Component* c, bool selected) {
    if (auto* b = dynamic_cast<Button*>(c)) b->SetSelected(selected);
    if (auto* t = dynamic_cast<Toggle*>(c)) t->SetSelected(selected);
}

struct Candidate {
    Component* control;
    Vector2 centre;
};

// Selectable controls with their centres, in drawing order.
std::vector<Candidate> Candidates() {
    const Vector2 screen = UiScreen::Size();
    const std::vector<UiHitTarget> targets = UiHitTargets(screen);
    const UiRect onScreen{0, 0, screen.x, screen.y};
    std::vector<Candidate> out;
    std::set<const Entity*> seen;
    for (const UiHitTarget& t : targets) {
        // The first element of a control in drawing order is its face; icons and marks on it
        // come later.
        Entity* handler = PointerHandlerOf(t.entity);
        // A handler is recorded before the tests below, so when its first element fails them, its
        // later elements do not bring it back.
        if (!handler || !seen.insert(handler).second) continue;
        const Vector2 centre = t.rect.Center();
        if (!onScreen.Contains(centre)) continue;
        // Picking at the centre finds what lies on top there. If that leads to another handler,
        // such as a popup's, the control is covered and left out.
        if (PointerHandlerOf(PickUiElement(targets, centre)) != handler) continue;
        for (const auto& c : handler->Components()) {
            if (c->Enabled() && IsUsableControl(*c)) {
                out.push_back({c.get(), centre});
                break;
            }
        }
    }
    return out;
}

// The result points into the list, so it is good only while that list lives unchanged. A null
// control finds nothing.
const Candidate* Find(const std::vector<Candidate>& all, const Component* c) {
    for (const Candidate& k : all)
        if (k.control == c) return &k;
    return nullptr;
}

// The enabled tab group a control lies in (on its entity or above), or null.
UiTabGroup* GroupOf(const Component* c) {
    if (!c) return nullptr;
    // A disabled group does not end the walk, so an enabled one further up can still claim the
    // control.
    for (const Transform* t = &c->GetEntity().GetTransform(); t; t = t->Parent())
        if (UiTabGroup* g = t->GetEntity().GetComponent<UiTabGroup>(); g && g->Enabled()) return g;
    return nullptr;
}

// Where Tab lands in the stop of `all[i]`: its group's entry when that can be selected now.
int Landing(const std::vector<Candidate>& all, int i) {
    const UiTabGroup* group = GroupOf(all[static_cast<size_t>(i)].control);
    if (!group || !group->entry) return i;
    const Component* entry = group->entry();
    // The entry must be in the list and have this same group as its nearest; otherwise Tab stays
    // on the control it reached.
    for (size_t k = 0; k < all.size(); ++k)
        if (all[k].control == entry && GroupOf(entry) == group) return static_cast<int>(k);
    return i;
}

void Press(Component* c) {
    if (auto* b = dynamic_cast<Button*>(c)) b->Click();
    if (auto* t = dynamic_cast<Toggle*>(c)) t->Click();
}

Vector2 Along(NavigateDirection d) {
    switch (d) {
        case NavigateDirection::Up:
            return {0, 1};
        case NavigateDirection::Down:
            return {0, -1};
        case NavigateDirection::Left:
            return {-1, 0};
        case NavigateDirection::Right:
            return {1, 0};
    }
    return {0, 0};
}

}  // namespace

UiDevice UiNavigation::LastDevice() { return EngineLocal<NavigationState>().lastDevice; }

void UiNavigation::NoteDevice(UiDevice device) {
    EngineLocal<NavigationState>().lastDevice = device;
}

// More than a getter: it rebuilds the candidate list and may clear the selection.
Component* UiNavigation::Selected() {
    Component* c = SelectedRef().Get();
    if (!c) return nullptr;
    if (!Find(Candidates(), c)) {
        Select(nullptr);
        return nullptr;
    }
    Mark(c, true);  // hidden and shown again since, it forgot
    return c;
}

// Can be true where Selected() gives null, as for a usable button behind a popup.
bool UiNavigation::HasSelection() {
    Component* c = SelectedRef().Get();
    return c && IsUsableControl(*c);
}

void UiNavigation::Select(Component* control) {
    Component* before = SelectedRef().Get();
    if (before != control) Mark(before, false);
    SelectedRef() = control;
    Mark(control, true);
}

std::vector<Component*> UiNavigation::Selectables() {
    std::vector<Component*> out;
    for (const Candidate& c : Candidates()) out.push_back(c.control);
    return out;
}

void UiNavigation::SetSideSteps(Component& owner, std::function<void(int)> step) {
    NavigationState& state = EngineLocal<NavigationState>();
    state.sideStepsOwner = &owner;
    state.sideSteps = std::move(step);
}

void UiNavigation::ClearSideSteps(const Component& owner) {
    NavigationState& state = EngineLocal<NavigationState>();
    // Only the present owner can clear, so a screen that closes late does not remove steps another
    // has set since.
    if (state.sideStepsOwner.Get() != &owner) return;
    state.sideStepsOwner = nullptr;
    state.sideSteps = nullptr;
}

bool UiNavigation::SideStepsTaken() {
    NavigationState& state = EngineLocal<NavigationState>();
    Component* owner = state.sideStepsOwner.Get();
    return owner && owner->IsActiveAndEnabled() && state.sideSteps;
}

bool UiNavigation::Move(NavigateDirection direction) {
    NoteDevice(UiDevice::Keys);
    if (direction == NavigateDirection::Left || direction == NavigateDirection::Right) {
        if (SideStepsTaken()) {
            // Copied: the step may clear itself.
            const std::function<void(int)> step = EngineLocal<NavigationState>().sideSteps;
            step(direction == NavigateDirection::Left ? -1 : 1);
            return Selected() != nullptr;
        }
    }
    const std::vector<Candidate> all = Candidates();
    if (all.empty()) {
        Select(nullptr);
        return false;
    }
    // Null when nothing is selected or the selection is no longer reachable; the direction then
    // plays no part in the choice.
    const Candidate* from = Find(all, SelectedRef().Get());
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    if (!from) {
        const Vector2 middle = UiScreen::Size() * 0.5f;
        for (const Candidate& c : all) {
            const float d = std::hypot(c.centre.x - middle.x, c.centre.y - middle.y);
            if (d < bestScore) bestScore = d, best = &c;
        }
    } else {
        const Vector2 dir = Along(direction);
        for (const Candidate& c : all) {
            if (&c == from) continue;
            const Vector2 d = c.centre - from->centre;
            const float along = d.x * dir.x + d.y * dir.y;
            if (along <= 0.5f) continue;  // screen pixels: not in that direction
            // Sideways distance counts double, so the neighbour in line wins over a nearer
            // one off to the side.
            const float across = std::fabs(d.x * dir.y - d.y * dir.x);
            // Going right from (100, 100), a control at (200, 100) scores 100 and one at (160,
            // 150) scores 60 + 2 * 50 = 160, so the first wins though it is farther away.
            const float score = along + 2 * across;
            if (score < bestScore) bestScore = score, best = &c;
        }
        if (!best) best = from;  // nothing that way: stay
    }
    Select(best->control);
    // Only a real move between two members of the same group presses; a first selection, or
    // staying put, does not.
    if (from && best != from)
        if (UiTabGroup* group = GroupOf(best->control);
            group && group->arrowsChoose && GroupOf(from->control) == group)
            Press(best->control);
    return true;
}

bool UiNavigation::Cycle(int step) {
    NoteDevice(UiDevice::Keys);
    const std::vector<Candidate> all = Candidates();
    if (all.empty()) {
        Select(nullptr);
        return false;
    }
    const auto n = static_cast<int>(all.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (all[i].control == SelectedRef().Get()) at = i;
    // C++ keeps the sign of the dividend in %, hence the added n: from 0 with step -1 and n 5, -1
    // becomes 4.
    int next = at < 0 ? (step >= 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    // The members of the group Tab leaves are passed over together.
    if (const UiTabGroup* leaving = at < 0 ? nullptr : GroupOf(all[at].control)) {
        // The count k ends the loop even when every control belongs to the group.
        for (int k = 1; k < n && GroupOf(all[next].control) == leaving; ++k)
            next = ((next + step) % n + n) % n;
        if (GroupOf(all[next].control) == leaving) next = at;  // nothing but the group
    }
    // Backwards, a group is entered where forwards enters it.
    const UiTabGroup* entered = GroupOf(all[next].control);
    // With A, g1, g2, g3, B, stepping back from B reaches g3 and this walks on to g1. Landing then
    // starts from the same member in both directions.
    if (entered && step < 0)
        while (next > 0 && GroupOf(all[next - 1].control) == entered) --next;
    Select(all[Landing(all, next)].control);
    return true;
}

bool UiNavigation::Submit() {
    NoteDevice(UiDevice::Keys);
    // Asking Selected() and not the stored reference keeps a control that has since been covered
    // from being pressed.
    Component* c = Selected();
    if (!c) return false;
    Press(c);
    if (auto* f = dynamic_cast<InputField*>(c)) UiTextInput::Focus(*f);
    return true;
}

}  // namespace sd
