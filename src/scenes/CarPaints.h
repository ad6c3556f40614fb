#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "menus/CarsSelection.h"

namespace sd {

// Paints: eight colours for each car, bought with coins and kept in the preference store.
// Paint 0 is the car's own colour and free; the others cost kPrices. "CAR_PAINT_<car>" holds
// the chosen paint, "CAR_PAINTS_<car>" the owned ones as a bit mask (bit 0 always owned).
class CarPaints {
public:
    static constexpr int kCount = 8;
    static constexpr std::array<int, kCount> kPrices = {0, 300, 300, 300, 500, 500, 800, 800};

    // The colour of paint `paint` of car `car` (0: the car's own, from its template).
    static Color ColourOf(int car, int paint);
    static int Chosen(int car);
    static bool Owns(int car, int paint);
    // Chooses an owned paint; false for one not owned.
    static bool Choose(int car, int paint);
    // Buys and chooses a paint: the coins and the paint in one store transaction. False (and
    // nothing changed) when it is owned already or the wallet holds too little.
    static bool Buy(int car, int paint);
    // Paints the body of a spawned car (the first material of its child "Body"), keeping the
    // material's opacity.
    static void Apply(Entity& car, Color colour);
};

// Car selection's paints: a button in the colour on the car that tries the next paint on each
// press (so the keys reach it as the pointer does), a dot per paint (a lock on those not owned),
// and BUY with the price while an unowned one is tried on. An owned paint is chosen as soon as
// it is shown; the car goes back to the chosen paint when another car is shown.
class PaintPicker : public Component {
    SD_COMPONENT(PaintPicker)
public:
    // ---- settings ----
    Ref<CarsSelection> selection;
    Ref<Button> paintButton;
    std::vector<Ref<Image>> dots;
    Ref<Button> buyButton;
    Ref<Text> caption;  // "PAINT" or the price

    // ---- state ----
    int tried = -1;  // the paint shown on the car, -1: the chosen one

    // Shows paint `paint` on the car: chosen when owned, else tried on until bought.
    void Show(int paint);
    void ShowNext();
    void BuyTried();

    void OnUpdate() override;

private:
    Ref<Entity> painted_;  // the car painted last
    int paintedWith_ = -2;
    int carShown_ = -1;
};

// The level scene's car (and the ghost's) wears its chosen paint.
class PaintTheCar : public Component {
    SD_COMPONENT(PaintTheCar)
public:
    void OnUpdate() override;

private:
    bool done_ = false;
};

// Builds the paint row on car selection's screen; `tallTop`: reference pixels from the top of a
// portrait window.
PaintPicker& BuildPaintPicker(Entity& screen, CarsSelection& selection, float tallTop);

}  // namespace sd
