/*
 * Builds the path of a new screenshot. The pictures folder comes from the environment, then from
 * the user-dirs file, then from a default under the home folder; the file name carries the local
 * time to the second.
 */
#include "platform/window/ScreenshotPath.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace sd {
namespace {

std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

// The value of XDG_PICTURES_DIR="..." in a user-dirs.dirs file; empty when it has none.
std::string FromUserDirs(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // The key must start the line, so commented-out or indented entries are passed over.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Quotes are already gone here: with HOME=/home/u, "$HOME/Shots" drops its first 5
        // characters and becomes /home/u/Shots.
        if (value.rfind("$HOME", 0) == 0) value = Home().string() + value.substr(5);
        // Only absolute folders: anything else would land beside the game's working folder.
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

}  // namespace

std::filesystem::path PicturesFolder() {
    // A relative or empty value is ignored and the search moves on to the file.
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && env[0] == '/') return env;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path configHome =
        config && config[0] == '/' ? std::filesystem::path(config) : Home() / ".config";
    const std::string fromFile = FromUserDirs(configHome / "user-dirs.dirs");
    if (!fromFile.empty()) return fromFile;
    return Home() / "Pictures";
}

std::filesystem::path NewScreenshotPath(std::time_t when) {
    const std::filesystem::path folder = PicturesFolder() / "steady-drive";
    std::filesystem::create_directories(folder);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = folder / ("steady-drive-" + std::string(stamp) + ".png");
    // Shots taken within one second share a stamp, so the number counts up until a name is free.
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / ("steady-drive-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    return path;
}

}  // namespace sd
