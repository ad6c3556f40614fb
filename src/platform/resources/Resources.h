#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/RunCache.h"

namespace sd {

// A packaged resource that is missing, too large or malformed; the message names it.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Packaged resources by name: text, data assets (JSON) and files found under the assets folder.
// A name is a path below that folder without its extension ("dta", "XCryData",
// "Audio/ButtonTap"); a bare name also finds a file of that base name in any subfolder when
// exactly one has it. Tools and tests redirect a name to a file or to text in memory.
class Resources {
public:
    static constexpr uintmax_t kMaxBytes = 64u << 20;  // bytes; larger files are refused unread

    // Where the packaged resources are looked for unless SetAssetsDir says otherwise, first
    // that is a folder: beside the program (kInstalledAssets from the program's folder, as an
    // installed or unpacked tree lays them out), then $SD_ASSETS, then the build-time folder.
    static constexpr const char* kInstalledAssets = "../share/games/steady-drive";
    struct AssetsLocation {
        std::filesystem::path dir;
        std::string source;  // "beside the program", "SD_ASSETS" or "build folder"
    };
    static AssetsLocation LocateAssets();
    // The folder searched for packaged resources: LocateAssets() unless set.
    static std::filesystem::path AssetsDir();
    static void SetAssetsDir(std::filesystem::path dir);

    // The file that holds the resource; throws ResourceError when none or several do.
    static std::filesystem::path FindPath(const std::string& name);
    static bool Exists(const std::string& name);

    static std::string LoadText(const std::string& name);
    static nlohmann::json LoadJson(const std::string& name);
    // Reads and parses these JSON resources on a thread of its own, one after the other, for
    // a later LoadJson of each (which waits for its turn if it comes first and throws what
    // reading it threw). The files are found here; a name that cannot be is left to LoadJson.
    static void PrefetchJson(const std::vector<std::string>& names);
    static std::string ReadFile(const std::filesystem::path& path);

    // The data asset of that name, made once from its JSON by T::FromJson(json, name) and
    // shared: every later call returns the same object until Unload.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& name) {
        return std::static_pointer_cast<T>(
            Cache().Get(std::make_pair(name, std::type_index(typeid(T))),
                        [&] { return std::shared_ptr<void>(T::FromJson(LoadJson(name), name)); }));
    }
    // Puts an object in place of the data asset of that name (tools building one from scratch).
    template <class T>
    static void Put(const std::string& name, std::shared_ptr<T> asset) {
        Cache().Put(std::make_pair(name, std::type_index(typeid(T))), std::move(asset));
    }

    // Reads the resource from `path` instead of the assets folder.
    static void Redirect(const std::string& name, std::filesystem::path path);
    // Serves the resource from memory instead of any file.
    static void SetText(const std::string& name, std::string text);
    // Forgets the loaded data assets of that name, so the next Load reads again.
    static void Unload(const std::string& name);
    // Forgets redirections, texts in memory, loaded data assets and the file index.
    static void Reset();

private:
    using CacheKey = std::pair<std::string, std::type_index>;
    static RunCache<CacheKey, std::shared_ptr<void>>& Cache();
};

}  // namespace sd
