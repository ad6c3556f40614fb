#include "xcry/XCryGOID.h"

#include "platform/core/Random.h"

namespace sd {
namespace {
char PoolChar() { return XCryGOID::kPool[Random::Range(0, XCryGOID::kPoolSize)]; }
std::string TwoDigits() { return std::to_string(Random::Range(11, 99)); }
}  // namespace

static_assert(std::char_traits<char>::length(XCryGOID::kPool) == XCryGOID::kPoolSize);

std::string XCryGOID::GUID() {
    // Evaluated one by one: the order of the draws is part of what a seed repeats.
    std::string id;
    id += PoolChar();
    id += std::to_string(Random::Range(0, 9));
    id += TwoDigits();
    id += PoolChar();
    id += TwoDigits();
    id += PoolChar();
    return id;
}

}  // namespace sd
