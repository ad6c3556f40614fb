#pragma once
#include <string>

namespace sd {

// Makes the eight-character entity identifiers that link children to parents in a level line.
class XCryGOID {
public:
    // Drawn with repeats, so that characters listed several times come up more often.
    static constexpr const char* kPool =
        "a#mas2sdf40mx=od-_msuor26qzpfbo1wsna*6wbabc+defghijklmno5pq4r7s3tu8vw92xy0z";
    static constexpr int kPoolSize = 75;

    // A fresh identifier from the shared random generator on every call.
    static std::string GUID();
};

}  // namespace sd
