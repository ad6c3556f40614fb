// libFuzzer target: arbitrary bytes as a PNG image (level maps, textures, ad images). A bad
// image must be refused with an error; nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/render/PngCodec.h"
#include "platform/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    sd::Texture texture(2, 2);
    std::string error;
    if (sd::LoadImage(texture, std::span<const uint8_t>(bytes, size), &error)) {
        // A decoded image must be as large as it says.
        if (texture.Width() <= 0 || texture.Height() <= 0) __builtin_trap();
        volatile float sum = 0;
        for (int y = 0; y < texture.Height(); y += 7)
            for (int x = 0; x < texture.Width(); x += 7) sum = sum + texture.GetPixel(x, y).r;
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
