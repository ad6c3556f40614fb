/*
 * Resolves resource names to files, text or parsed JSON. A text lookup tries texts held in memory,
 * then redirections, then the assets folder; LoadJson takes a result parsed ahead before any of
 * these. The maps in State have no lock, so PrefetchJson resolves paths on the calling thread and
 * hands its reader thread only those paths; the mutex covers the prefetch table alone. Redirect
 * and SetText also drop the name's future and cached objects, since a later load would otherwise
 * return the old content.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/resources/JsonText.h"

namespace sd {
namespace fs = std::filesystem;
namespace {

struct State {
    // Runs while the static in S() is being initialised, so LocateAssets must not call S():
    // re-entering that initialisation is undefined.
    fs::path assetsDir = Resources::LocateAssets().dir;
    // Redirect and SetText each erase the name from the other map, so a name is never in both
    // redirects and texts.
    std::map<std::string, fs::path> redirects;
    std::map<std::string, std::string> texts;
    bool indexed = false;
    std::multimap<std::string, fs::path> byStem;  // base name without extension -> files
    // A folder's regular files as last read, kept while the folder's modification time stays
    // (adding, removing or renaming a file moves it): building a screen looks names up in the
    // same few folders again and again.
    struct Listing {
        fs::file_time_type stamp;
        std::vector<fs::path> files;
    };
    std::map<fs::path, Listing> listings;
};

State& S() {
    static State state;
    return state;
}

// Every regular file below the assets folder, by base name, for bare-name lookups.
void BuildIndex() {
    State& s = S();
    if (s.indexed) return;
    s.byStem.clear();
    std::error_code ec;
    if (fs::is_directory(s.assetsDir, ec)) {
        // The error_code forms end the walk at a folder that cannot be read instead of throwing.
        for (auto it = fs::recursive_directory_iterator(s.assetsDir, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (it->is_regular_file(ec)) s.byStem.emplace(it->path().stem().string(), it->path());
        }
    }
    // A file added to a subfolder after this stays unknown to bare-name lookups until SetAssetsDir
    // or Reset clears the flag.
    s.indexed = true;
}

// The reference points into the listings map: a later call for the same folder may refill the
// vector, and SetAssetsDir and Reset destroy it.
const std::vector<fs::path>& FolderFiles(const fs::path& dir) {
    State& s = S();
    std::error_code ec;
    // Read before the listing, so that a change made during the listing can show up as a different
    // time on the next call.
    const fs::file_time_type stamp = fs::last_write_time(dir, ec);
    auto it = s.listings.find(dir);
    if (!ec && it != s.listings.end() && it->second.stamp == stamp) return it->second.files;
    State::Listing& listing = s.listings[dir];
    listing.stamp = ec ? fs::file_time_type::min() : stamp;
    listing.files.clear();
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec)) listing.files.push_back(entry.path());
    }
    return listing.files;
}

// True for an empty or absolute name, a backslash, or ".." as a whole part: "a/../b" is refused
// although it would stay inside, while "a..b" passes.
bool UnsafeName(const std::string& name) {
    // Names come from data; they must stay inside the assets folder.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return true;
    for (const auto& part : fs::path(name)) {
        if (part == "..") return true;
    }
    return false;
}

}  // namespace

Resources::AssetsLocation Resources::LocateAssets() {
    std::error_code ec;
    // The program's own file, symbolic links resolved, so that a link to an installed program
    // still finds the tree it was installed with.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A program at /opt/x/bin/drive gives /opt/x/share/games/steady-drive once the ".." is
        // folded away.
        const fs::path beside = (program.parent_path() / kInstalledAssets).lexically_normal();
        if (fs::is_directory(beside, ec)) return {beside, "beside the program"};
    }
    // An empty SD_ASSETS counts as unset and gives no warning.
    if (const char* env = std::getenv("SD_ASSETS"); env && *env) {
        if (fs::is_directory(env, ec)) return {env, "SD_ASSETS"};
        Log::Warning(std::string("SD_ASSETS names ") + env +
                     ", which is not a folder; looking in the build folder");
    }
    return {SD_ASSETS_DIR, "build folder"};
}

fs::path Resources::AssetsDir() { return S().assetsDir; }

// Drops what was learned from the old folder's files; redirections, texts in memory and loaded
// assets stay.
void Resources::SetAssetsDir(fs::path dir) {
    S().assetsDir = std::move(dir);
    S().indexed = false;
    S().listings.clear();
}

fs::path Resources::FindPath(const std::string& name) {
    State& s = S();
    // A redirection skips the name check and may lead outside the assets folder; whether its file
    // exists shows only on reading.
    if (auto r = s.redirects.find(name); r != s.redirects.end()) return r->second;
    if (UnsafeName(name)) throw ResourceError("bad resource name \"" + name + "\"");

    std::error_code ec;
    fs::path exact = s.assetsDir / name;
    if (fs::is_regular_file(exact, ec)) return exact;
    // Same folder, any extension.
    std::vector<fs::path> found;
    // For "Audio/ButtonTap" this lists Audio and matches "ButtonTap.wav" by its stem;
    // "ButtonTap.wav" and "ButtonTap.json" together make the name ambiguous.
    fs::path dir = exact.parent_path();
    std::string stem = exact.filename().string();
    if (fs::is_directory(dir, ec)) {
        for (const fs::path& file : FolderFiles(dir)) {
            if (file.stem() == stem) found.push_back(file);
        }
    }
    // The whole tree is searched only when the name's own folder had no match, so a file at the
    // top hides those of the same base name in subfolders.
    if (found.empty() && name.find('/') == std::string::npos) {
        BuildIndex();
        auto [from, to] = s.byStem.equal_range(name);
        for (auto it = from; it != to; ++it) found.push_back(it->second);
    }
    if (found.empty()) {
        throw ResourceError("missing resource \"" + name + "\" (looked under " +
                            s.assetsDir.string() + ")");
    }
    if (found.size() > 1) {
        // Directory order is unspecified; sorting makes the message name the same two files each
        // time.
        std::sort(found.begin(), found.end());
        throw ResourceError("resource name \"" + name + "\" is ambiguous: " + found[0].string() +
                            " and " + found[1].string());
    }
    return found.front();
}

bool Resources::Exists(const std::string& name) {
    // FindPath does not know texts in memory, so they are checked first. An ambiguous name counts
    // as not existing, because FindPath throws for it too.
    if (S().texts.count(name)) return true;
    try {
        FindPath(name);
        return true;
    } catch (const ResourceError&) {
        return false;
    }
}

std::string Resources::ReadFile(const fs::path& path) {
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (ec) throw ResourceError("cannot read " + path.string() + ": " + ec.message());
    // The limit is inclusive: a file of exactly 67108864 bytes is still read.
    if (size > kMaxBytes) {
        throw ResourceError(path.string() + " is " + std::to_string(size) +
                            " bytes, more than the limit of " + std::to_string(kMaxBytes));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ResourceError("cannot open " + path.string());
    std::ostringstream out;
    // An empty file sets the fail bit on out, not the bad bit on in, so it yields an empty string
    // rather than an error.
    out << in.rdbuf();
    if (in.bad()) throw ResourceError("cannot read " + path.string());
    return std::move(out).str();
}

std::string Resources::LoadText(const std::string& name) {
    if (auto t = S().texts.find(name); t != S().texts.end()) return t->second;
    return ReadFile(FindPath(name));
}

namespace {

struct JsonPrefetch {
    std::mutex mutex;
    std::map<std::string, std::future<nlohmann::json>> ahead;
    // A future from std::async blocks in its destructor until the thread is done; kept as a local,
    // it would make PrefetchJson wait for all its files.
    std::vector<std::future<void>> readers;  // the process waits for them at its end
};

JsonPrefetch& Prefetched() {
    static JsonPrefetch prefetch;
    return prefetch;
}

// The reader thread still finishes the job; its result then has no future left to collect it.
void DropPrefetched(const std::string& name) {
    JsonPrefetch& p = Prefetched();
    std::lock_guard lock(p.mutex);
    p.ahead.erase(name);
}

}  // namespace

void Resources::PrefetchJson(const std::vector<std::string>& names) {
    struct Job {
        std::string name;
        fs::path path;
        std::promise<nlohmann::json> result;
    };
    std::vector<Job> jobs;
    JsonPrefetch& p = Prefetched();
    {
        std::lock_guard lock(p.mutex);
        for (const std::string& name : names) {
            // The second test also skips a name listed twice in one call, since its first
            // occurrence is already in the table.
            if (S().texts.count(name) || p.ahead.count(name)) continue;
            fs::path path;
            try {
                path = FindPath(name);
            } catch (const ResourceError&) {
                continue;  // LoadJson says what is missing, where it is needed
            }
            Job& job = jobs.emplace_back(Job{name, path, {}});
            // Registered before the reader starts, so a LoadJson that comes early finds the future
            // and waits instead of reading the file itself.
            p.ahead.emplace(name, job.result.get_future());
        }
    }
    if (jobs.empty()) return;
    // Moving a promise keeps its link to the future already handed out; mutable is needed because
    // set_value changes the captured jobs.
    std::future<void> reader = std::async(std::launch::async, [jobs = std::move(jobs)]() mutable {
        for (Job& job : jobs) {
            try {
                job.result.set_value(
                    ParseJsonText(ReadFile(job.path), "resource \"" + job.name + "\""));
            } catch (const JsonTextError& e) {
                // Converted as in LoadJson, so callers see a ResourceError whether or not the text
                // was parsed ahead.
                job.result.set_exception(std::make_exception_ptr(ResourceError(e.what())));
            } catch (...) {
                job.result.set_exception(std::current_exception());
            }
        }
    });
    std::lock_guard lock(p.mutex);
    p.readers.push_back(std::move(reader));
}

nlohmann::json Resources::LoadJson(const std::string& name) {
    std::future<nlohmann::json> ahead;
    {
        JsonPrefetch& p = Prefetched();
        std::lock_guard lock(p.mutex);
        if (auto it = p.ahead.find(name); it != p.ahead.end()) {
            // Taken out under the lock but waited for outside it, so other loads are not held up.
            // The result serves one call; the next LoadJson reads the source again.
            ahead = std::move(it->second);
            p.ahead.erase(it);
        }
    }
    if (ahead.valid()) return ahead.get();
    std::string text = LoadText(name);
    try {
        return ParseJsonText(text, "resource \"" + name + "\"");
    } catch (const JsonTextError& e) {
        throw ResourceError(e.what());
    }
}

void Resources::Redirect(const std::string& name, fs::path path) {
    DropPrefetched(name);
    // LoadText looks in texts first, so a text left here would hide the redirection.
    S().texts.erase(name);
    S().redirects[name] = std::move(path);
    Unload(name);
}

void Resources::SetText(const std::string& name, std::string text) {
    DropPrefetched(name);
    S().redirects.erase(name);
    S().texts[name] = std::move(text);
    Unload(name);
}

void Resources::Unload(const std::string& name) {
    // The key also holds the type, so this removes the objects of every type loaded under the
    // name.
    Cache().ForgetIf([&](const CacheKey& key) { return key.first == name; });
}

void Resources::Reset() {
    {
        JsonPrefetch& p = Prefetched();
        std::lock_guard lock(p.mutex);
        p.ahead.clear();
    }
    // The assets folder itself stays as it was set.
    State& s = S();
    s.redirects.clear();
    s.texts.clear();
    s.indexed = false;
    s.listings.clear();
    Cache().Clear();
}

// The type in the key makes the cast in Load valid: a void pointer is cast back only to the type
// it was stored under.
RunCache<Resources::CacheKey, std::shared_ptr<void>>& Resources::Cache() {
    static RunCache<CacheKey, std::shared_ptr<void>> cache;
    return cache;
}

}  // namespace sd
