/*
 * Exports level maps one after another, in list order, as colour grids in memory and as text
 * files. Enabling the component starts the run: each map is checked, read pixel by pixel into a
 * grid and a shared text buffer, then written out. The first map that fails ends the run.
 */
#include "tracks/LevelsData.h"

#include <charconv>
#include <filesystem>

#include "tracks/TextFile.h"

namespace sd {
namespace {
// A file name of the texture's own: no way out of the output folder.
bool IsPlainName(const std::string& name) {
    // The ".." test looks anywhere in the name, so "a..b" is refused as well.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}
}  // namespace

std::string LevelsData::split(float str) {
    // Text and back, as the value would be shown and read by a designer's tool.
    char buffer[128];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, str);
    float value = 0;
    std::from_chars(buffer, written.ptr, value);
    // Fixed notation keeps an exponent out of the text, so what stands before the point is the
    // integer part. The value is cut, not rounded: 0.5 gives 127.5 and so "127". A whole result
    // has no point; find then returns npos and substr keeps the full text.
    written = std::to_chars(buffer, buffer + sizeof buffer, value * 255, std::chars_format::fixed);
    const std::string text(buffer, written.ptr);
    return text.substr(0, text.find('.'));
}

std::string LevelsData::PixelText(Color pixel) {
    return split(pixel.r) + "," + split(pixel.g) + "," + split(pixel.b) + "," + split(pixel.a);
}

void LevelsData::OnEnable() {
    Log::Info(std::to_string(Data.size()));
    if (Fetch) {
        for (std::size_t i = 0; i < Levels.size(); ++i)
            if (!ExportOne(Levels[i], i)) return;
    }
    SetEnabled(false);
    Fetch = false;
}

bool LevelsData::ExportOne(const std::shared_ptr<Texture>& map, std::size_t index) {
    if (!map) {
        Log::Error("LevelsData: level map " + std::to_string(index) +
                   " is not set; export stopped");
        return false;
    }
    if (!IsPlainName(map->Name())) {
        Log::Error("LevelsData: level map " + std::to_string(index) + " is named '" + map->Name() +
                   "', which is not a plain file name; export stopped");
        return false;
    }
    ColorGrid grid(map->Width(), map->Height());
    for (int y = 0; y < map->Height(); ++y) {
        for (int x = 0; x < map->Width(); ++x) {
            const Color pixel = map->GetPixel(x, y);
            grid.At(x, y) = pixel;
            lastContent += PixelText(pixel) + "-";
        }
        // Drops the "-" after the row's last pixel, so separators stand only between pixels.
        lastContent.pop_back();
        lastContent += "\n";
    }
    Data.push_back(std::move(grid));
    lastContent.pop_back();
    try {
        WriteTextFileWhole(std::filesystem::path(OutputFolder) / (map->Name() + ".txt"),
                           lastContent);
    } catch (const std::exception& ex) {
        Log::Error(std::string("LevelsData: ") + ex.what());
        return false;
    }
    // The loops above only append, so the buffer has to be empty before the next map.
    lastContent.clear();
    return true;
}

}  // namespace sd
