/*
 * Formats a signed amount by setting its sign aside and grouping the digits of its magnitude.
 */
#include "economy/AmountText.h"

namespace sd {

std::string AmountText(long long amount) {
    // Unsigned, so the smallest value has a magnitude too.
    const unsigned long long magnitude = amount < 0 ? 0ULL - static_cast<unsigned long long>(amount)
                                                    : static_cast<unsigned long long>(amount);
    const std::string digits = std::to_string(magnitude);
    std::string out = amount < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // For 12345 this holds only at i = 2, with three digits left, giving "12,345".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace sd
