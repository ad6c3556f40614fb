#pragma once
#include <cstdint>

namespace sd {

// Where a GPU backend last found its uploaded copy of a mesh or texture, so the next frame
// finds it without a lookup: valid while `stamp` is the backend's current one. A copy of the
// mesh or texture starts without it.
struct GpuSlot {
    uint64_t stamp = 0;
    void* copy = nullptr;
};

}  // namespace sd
