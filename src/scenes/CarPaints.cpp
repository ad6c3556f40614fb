/*
 * Keeps each car's paints in the preference store and puts the shown one on the car's model.
 * Buying and choosing change stored values only; PaintPicker reads them back each frame in
 * OnUpdate and brings the model, dots, caption and buy button into line, so the tap handlers need
 * not touch the widgets. The paint being tried on is not stored and lives in the picker alone. In
 * the level, PaintTheCar reads the same store once, when the player's vehicle exists.
 */
#include "scenes/CarPaints.h"

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectLayout.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "economy/AmountText.h"
#include "economy/AssetsManagers.h"
#include "economy/AssetsUi.h"
#include "economy/ExtensionsManager.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/GameData.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

using namespace Theme;

// Paints 1 to 7: the palette's colours, as a car would wear them.
constexpr Color kPalette[CarPaints::kCount - 1] = {
    FromHex(0xE5484D), FromHex(0x3B9EFF), FromHex(0x3CCB6C), FromHex(0xF2F2F2),
    FromHex(0x2B2F36), FromHex(0xFF7A1A), FromHex(0x8E5CD9)};

std::string ChosenKey(int car) { return "CAR_PAINT_" + std::to_string(car); }
// Bit n stands for paint n. An absent mask reads as 1, paint 0 alone; buying paint 3 makes it 1 |
// 8 = 9.
std::string OwnedKey(int car) { return "CAR_PAINTS_" + std::to_string(car); }

MeshRenderer* BodyOf(Entity& car) {
    Entity* body = car.FindChild("Body");
    return body ? body->GetComponent<MeshRenderer>() : nullptr;
}

}  // namespace

// Paint numbers outside 1 to 7 take the same path as 0: the colour is read from the material on
// the template's Body, not from the spawned car, whose material Apply may already have changed.
// White is the answer when a link on that path is missing.
Color CarPaints::ColourOf(int car, int paint) {
    if (paint >= 1 && paint < kCount) return kPalette[paint - 1];
    const LevelsRef levels = GameData::Levels();
    if (levels && car >= 0 && car < static_cast<int>(levels->CarsTemplates.size()))
        if (const TemplateRef& t = levels->CarsTemplates[static_cast<std::size_t>(car)])
            if (Entity* body = t->Root().FindChild("Body"))
                if (auto* r = body->GetComponent<MeshRenderer>(); r && r->SharedMaterial())
                    return r->SharedMaterial()->color;
    return Color::White();
}

bool CarPaints::Owns(int car, int paint) {
    if (paint == 0) return true;
    if (paint < 0 || paint >= kCount) return false;
    // With a mask of 9 (binary 1001), paint 3 gives 9 >> 3 = 1, owned; paint 2 gives 9 >> 2 = 2,
    // whose low bit is 0, not owned.
    return (PrefStore::GetInt(OwnedKey(car), 1) >> paint) & 1;
}

int CarPaints::Chosen(int car) {
    const int paint = PrefStore::GetInt(ChosenKey(car), 0);
    return Owns(car, paint) ? paint : 0;  // an edited store cannot give an unbought paint
}

bool CarPaints::Choose(int car, int paint) {
    if (!Owns(car, paint)) return false;
    PrefStore::SetInt(ChosenKey(car), paint);
    return true;
}

bool CarPaints::Buy(int car, int paint) {
    // Paint 0 and numbers past the table stop here, before kPrices is indexed and before the shift
    // in the mask.
    if (paint <= 0 || paint >= kCount || Owns(car, paint)) return false;
    const int price = kPrices[static_cast<std::size_t>(paint)];
    const int balance = AssetsManagers::Get(Assets::Money, AssetsUi::kMoneyShownWhenUnset);
    if (balance < price) return false;
    PrefStore::Transaction together;  // the coins, the paint and the choice, or none of them
    AssetsManagers::Set(Assets::Money, balance - price);
    PrefStore::SetInt(OwnedKey(car), PrefStore::GetInt(OwnedKey(car), 1) | (1 << paint));
    PrefStore::SetInt(ChosenKey(car), paint);
    return true;
}

void CarPaints::Apply(Entity& car, Color colour) {
    MeshRenderer* body = BodyOf(car);
    if (!body || body->Materials().empty() || !body->Materials()[0]) return;
    MaterialRef paint = body->Materials()[0];
    colour.a = paint->color.a;
    paint->color = colour;
}

// Choose doubles as the ownership test: when it succeeds the stored choice is what is shown and
// tried goes back to -1; when it refuses, nothing is stored and tried alone carries the paint.
void PaintPicker::Show(int paint) {
    const CarsSelection* cars = selection.Get();
    if (!cars) return;
    if (CarPaints::Choose(cars->current, paint)) {
        tried = -1;
    } else {
        tried = paint;
    }
}

void PaintPicker::ShowNext() {
    const CarsSelection* cars = selection.Get();
    if (!cars) return;
    // Steps on from what is on the car, tried or chosen, and wraps: after paint 7, (7 + 1) % 8 =
    // 0.
    const int shown = tried >= 0 ? tried : CarPaints::Chosen(cars->current);
    Show((shown + 1) % CarPaints::kCount);
}

void PaintPicker::BuyTried() {
    const CarsSelection* cars = selection.Get();
    // Buy has also made the paint the chosen one, so clearing tried keeps the same colour on the
    // car and hides BUY at the next update.
    if (cars && tried > 0 && CarPaints::Buy(cars->current, tried)) tried = -1;
}

void PaintPicker::OnUpdate() {
    const CarsSelection* cars = selection.Get();
    if (!cars) return;
    const int car = cars->current;
    // Must come before shown is worked out, or a paint tried on the last car would appear on the
    // new one.
    if (car != carShown_) {
        carShown_ = car;
        tried = -1;
    }
    const int shown = tried >= 0 ? tried : CarPaints::Chosen(car);
    Entity* model = cars->LastCar.Get();
    // Repaints when the model was replaced or the paint number changed, since a new model has not
    // been painted here yet. paintedWith_ starts at -2, which shown never equals.
    if (model && (model != painted_.Get() || shown != paintedWith_)) {
        CarPaints::Apply(*model, CarPaints::ColourOf(car, shown));
        painted_ = model;
        paintedWith_ = shown;
    }
    if (Button* b = paintButton.Get())
        if (auto* face = b->GetComponent<Image>()) face->color = CarPaints::ColourOf(car, shown);
    // The index in dots is the paint number, so the builder has to add them in paint order.
    for (int i = 0; i < static_cast<int>(dots.size()); ++i) {
        Image* dot = dots[static_cast<std::size_t>(i)].Get();
        if (!dot) continue;
        dot->color = CarPaints::ColourOf(car, i);
        const float size = i == shown ? 30.0f : 22.0f;  // the one on the car stands out
        if (auto* layout = dot->GetComponent<RectLayout>()) layout->size = {size, size};
        if (Entity* lock = dot->GetEntity().FindChild("Lock"))
            lock->SetActive(!CarPaints::Owns(car, i));
    }
    const bool buying = tried > 0;
    const int price = buying ? CarPaints::kPrices[static_cast<std::size_t>(tried)] : 0;
    if (Button* buy = buyButton.Get()) {
        if (buy->GetEntity().ActiveSelf() != buying) buy->GetEntity().SetActive(buying);
        buy->interactable =
            AssetsManagers::Get(Assets::Money, AssetsUi::kMoneyShownWhenUnset) >= price;
    }
    if (Text* t = caption.Get()) {
        std::string text = buying ? AmountText(price) + " coins" : "PAINT";
        if (t->text != text) t->text = std::move(text);
    }
}

// Tries again each frame until the registry has a player vehicle, then paints it once and does
// nothing more.
void PaintTheCar::OnUpdate() {
    if (done_) return;
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    if (!car) return;
    done_ = true;
    const int index = PrefStore::GetInt(PrefKeysManager::CURRENT_CAR_KEY, 0);
    CarPaints::Apply(car->GetEntity(), CarPaints::ColourOf(index, CarPaints::Chosen(index)));
}

PaintPicker& BuildPaintPicker(Entity& screen, CarsSelection& selection, float tallTop) {
    constexpr Vector2 size{300, 140};
    // Under the car's bars, over START.
    Entity& panel =
        MakePanel(screen, "PaintPanel", BottomRight, size, {-PastEdgeButton, Margin + 88 + 8});
    PlaceTall(panel, Top, size, {0, -tallTop});
    PaintPicker& picker = panel.AddComponent<PaintPicker>();
    picker.selection = &selection;
    Text& caption =
        MakeLabel(panel, "PaintCaption", "PAINT", BodySize, TextOnPanel, true, Align::Left);
    Place(caption.GetEntity(), TopLeft, {170, 40}, {16, -8});
    picker.caption = &caption;
    Button& buy = MakeButton(panel, "PaintBuyButton", "BUY", ButtonStyle::Primary, TopRight,
                             {96, 44}, {-12, -8});
    buy.GetEntity().SetActive(false);
    picker.buyButton = &buy;
    // The handler holds a Ref and tests it, so a tap after the picker is gone does nothing.
    OnTap(buy, [ref = Ref<PaintPicker>(&picker)] {
        if (ref) ref->BuyTried();
    });
    Button& next = MakeButton(panel, "PaintButton", "NEXT PAINT", ButtonStyle::Secondary, TopLeft,
                              {268, 48}, {16, -52});
    if (Entity* label = next.GetEntity().FindChild("Label"))
        if (auto* t = label->GetComponent<Text>()) t->color = TextOnPrimary;
    if (auto* face = next.GetComponent<Image>()) face->sprite = nullptr;
    OnTap(next, [ref = Ref<PaintPicker>(&picker)] {
        if (ref) ref->ShowNext();
    });
    picker.paintButton = &next;
    for (int i = 0; i < CarPaints::kCount; ++i) {
        Image& dot = MakeRect(panel, "PaintDot" + std::to_string(i), Color::White(), 15);
        Place(dot.GetEntity(), BottomLeft, {22, 22}, {16 + static_cast<float>(i) * 34, 12});
        Image& lock = MakePicture(dot.GetEntity(), "Lock", "icons/Lock", Center, {14, 14}, {0, 0},
                                  WithAlpha(PanelSolid, 0.85f));
        lock.preserveAspect = true;
        picker.dots.emplace_back(&dot);
    }
    return picker;
}

}  // namespace sd
