#pragma once
#include <string>

namespace sd {

// What the car selection shows of a car: its name and three bars from 0 to 1.
struct CarStatBars {
    std::string name;
    float speed = 0;   // top speed against the fastest the game knows
    float grip = 0;    // tyre grip
    float weight = 0;  // mass
};

// Number of player cars (as MakeCarTemplates makes them).
int CarCount();
// The bars of player car `index` (the "currentCar" index); throws std::out_of_range naming
// the index and the count when there is no such car.
CarStatBars CarStats(int index);

}  // namespace sd
