#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"

namespace sd {

// A copy of one level map's pixels, indexed [x, y] with y = 0 the bottom row.
struct ColorGrid {
    int width = 0;
    int height = 0;
    std::vector<Color> cells;  // column-major: x * height + y

    ColorGrid() = default;
    ColorGrid(int w, int h) : width(w), height(h), cells(static_cast<std::size_t>(w) * h) {}
    Color& At(int x, int y) { return cells[static_cast<std::size_t>(x) * height + y]; }
    const Color& At(int x, int y) const { return cells[static_cast<std::size_t>(x) * height + y]; }
};

// Development aid: when enabled with Fetch set, writes every level map as text (one line per
// row from the bottom, pixels "r,g,b,a" joined by "-"), one file per map named after the
// texture, then switches itself off.
class LevelsData : public Component {
    SD_COMPONENT(LevelsData)
public:
    std::vector<ColorGrid> Data;                   // every exported map
    std::vector<std::shared_ptr<Texture>> Levels;  // setting: the maps to export, in order
    bool Fetch = false;                            // setting: export when enabled; cleared after
    std::string lastContent;                       // text of the map being exported
    std::string OutputFolder = "F:/temp/levels/";  // setting: must exist; nothing is created

    // Logs the count of Data, exports when Fetch is set, then disables itself and clears
    // Fetch. A map that cannot be written (or whose name holds a path separator or "..")
    // ends the export there with an error logged; the component then stays enabled with
    // Fetch set, and the maps before it stay written.
    void OnEnable() override;

    // The integer part of channel x 255, as text ("153" for 0.6).
    static std::string split(float str);
    // "r,g,b,a" of one pixel.
    static std::string PixelText(Color pixel);

private:
    // False, with an error logged, when the map could not be written.
    bool ExportOne(const std::shared_ptr<Texture>& map, std::size_t index);
};

}  // namespace sd
