#include "platform/resources/PackagedImages.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/RunCache.h"
#include "platform/render/PngCodec.h"
#include "platform/resources/Resources.h"

namespace sd {
namespace {

// By the file found for the name, so a redirected name gets its own picture.
RunCache<std::string, std::shared_ptr<Sprite>>& Loaded() {
    static RunCache<std::string, std::shared_ptr<Sprite>> loaded;
    return loaded;
}

// Pictures decoding ahead on threads of their own, by file path; a load takes its own.
struct Ahead {
    std::mutex mutex;
    std::map<std::string, std::shared_future<std::shared_ptr<Texture>>> byPath;
    std::vector<std::thread> threads;
    ~Ahead() {
        for (std::thread& t : threads) t.join();
    }
};
Ahead& Prefetched() {
    static Ahead ahead;
    return ahead;
}

// The picture decoded ahead for this file, or null (none was, or it failed: the load then
// decodes it again and says what is wrong).
std::shared_ptr<Texture> TakePrefetched(const std::string& path) {
    std::shared_future<std::shared_ptr<Texture>> ahead;
    {
        Ahead& a = Prefetched();
        std::lock_guard lock(a.mutex);
        auto it = a.byPath.find(path);
        if (it == a.byPath.end()) return nullptr;
        ahead = it->second;
        a.byPath.erase(it);
    }
    try {
        return ahead.get();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<Sprite> Load(const std::string& name) {
    std::string path = Resources::FindPath(name).string();
    return Loaded().Get(path, [&] {
        std::shared_ptr<Texture> texture = TakePrefetched(path);
        try {
            if (!texture) texture = std::make_shared<Texture>(LoadTextureFile(path));
        } catch (const std::exception& e) {
            throw ResourceError("picture \"" + name + "\": " + e.what());
        }
        TextureRect whole{0, 0, static_cast<float>(texture->Width()),
                          static_cast<float>(texture->Height())};
        return std::make_shared<Sprite>(Sprite::Create(texture, whole));
    });
}

}  // namespace

std::shared_ptr<Texture> LoadPackagedTexture(const std::string& name) {
    return Load(name)->texture;
}

std::shared_ptr<Sprite> LoadPackagedSprite(const std::string& name) { return Load(name); }

void PrefetchPackagedImages(const std::string& folder) {
    std::error_code ec;
    std::vector<std::string> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(Resources::AssetsDir() / folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".png")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    if (paths.empty()) return;
    // A few threads, each a share of the files: small pictures decode in well under a
    // millisecond, so a thread apiece would cost more than it saves.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    const size_t shares = std::min(threads, paths.size());
    Ahead& a = Prefetched();
    std::lock_guard lock(a.mutex);
    for (size_t k = 0; k < shares; ++k) {
        std::vector<std::string> share;
        for (size_t i = k; i < paths.size(); i += shares) {
            if (!a.byPath.count(paths[i])) share.push_back(paths[i]);
        }
        auto promises =
            std::make_shared<std::vector<std::promise<std::shared_ptr<Texture>>>>(share.size());
        for (size_t i = 0; i < share.size(); ++i)
            a.byPath[share[i]] = (*promises)[i].get_future().share();
        a.threads.emplace_back([share = std::move(share), promises] {
            for (size_t i = 0; i < share.size(); ++i) {
                try {
                    (*promises)[i].set_value(std::make_shared<Texture>(LoadTextureFile(share[i])));
                } catch (...) {
                    (*promises)[i].set_exception(std::current_exception());
                }
            }
        });
    }
}

void UnloadPackagedImages() {
    Loaded().Clear();
    Ahead& a = Prefetched();
    std::lock_guard lock(a.mutex);
    a.byPath.clear();
}

}  // namespace sd
