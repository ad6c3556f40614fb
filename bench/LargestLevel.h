#pragma once

#include <string>

#include "xcry/XCryData.h"
#include "xcry/XCryReturns.h"

namespace sd::bench {

// The shipped level with the longest line: the one the frame and start-up figures are taken on.
inline int LargestLevel() {
    static const int index = [] {
        const std::string text = XCryReturns::Data()->mainData.DTA();
        int best = 0, line = 0;
        size_t bestSize = 0, begin = 0;
        while (begin <= text.size()) {
            size_t end = text.find('\n', begin);
            if (end == std::string::npos) end = text.size();
            if (end - begin > bestSize) bestSize = end - begin, best = line;
            ++line;
            begin = end + 1;
        }
        return best;
    }();
    return index;
}

}  // namespace sd::bench
