#pragma once
#include <string>

namespace sd {

// An amount of coins, diamonds or XP as every screen writes it: thousands grouped with
// commas ("1,000", "-2,500").
std::string AmountText(long long amount);

}  // namespace sd
