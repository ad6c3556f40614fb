/*
 * Keeps the best run of each mode and level as short text in the preference store, with its input
 * log beside it in Base64, and reads the par times that decide one of the stars. Offer is the way
 * in for a finished run: it reads the old record, rates and compares the new run, then writes the
 * outcome. Reading must come before writing, as the result reports both the old and the new state.
 * Stored text is checked on the way back, and text that does not fit counts as no record.
 */
#include "progress/BestRuns.h"

#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

#include "progress/PrefStore.h"

namespace sd {
namespace {

std::string Encode(const std::string& bytes) {
    // Four characters per started group of three bytes, plus the terminating NUL that
    // EVP_EncodeBlock writes: 4 bytes need 4 * 2 + 1 = 9. The resize below drops the NUL again.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Decode(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return {};
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return {};
    // EVP_DecodeBlock counts the padding as bytes.
    std::size_t size = static_cast<std::size_t>(n);
    // Eight characters ending in "==" decode to 6 bytes, of which these two lines leave the 4 real
    // ones.
    if (text.back() == '=') --size;
    if (text.size() > 1 && text[text.size() - 2] == '=') --size;
    out.resize(size);
    return out;
}

}  // namespace

std::string BestRuns::RunKey(int mode, int level) {
    return "BEST_RUN_" + std::to_string(mode) + "_" + std::to_string(level);
}

std::string BestRuns::LogKey(int mode, int level) {
    return "BEST_LOG_" + std::to_string(mode) + "_" + std::to_string(level);
}

std::optional<BestRun> BestRuns::Get(int mode, int level) {
    const std::string key = RunKey(mode, level);
    if (!PrefStore::HasKey(key)) return std::nullopt;
    BestRun run;
    char tail = 0;
    const std::string text = PrefStore::GetString(key);
    // The extra %c catches anything after the third number: "3 4520 2" converts 3 fields and
    // passes, "3 4520 2x" converts 4 and is refused.
    if (std::sscanf(text.c_str(), "%d %d %d%c", &run.collisions, &run.centiseconds, &run.stars,
                    &tail) != 3 ||
        run.collisions < 0 || run.centiseconds < 0 || run.stars < 1 || run.stars > 3) {
        Log::Warning("BestRuns: \"" + key + "\" holds \"" + text +
                     "\", not a best run; the level shows none");
        return std::nullopt;
    }
    return run;
}

std::string BestRuns::GetLog(int mode, int level) {
    return Decode(PrefStore::GetString(LogKey(mode, level)));
}

int BestRuns::Stars(int collisions, int centiseconds, int collisionLimit, int parSeconds) {
    int stars = 1;
    // Compared in centiseconds, so a par of 60 allows up to 6000 inclusive. A par of 0 means none
    // is set and gives no star.
    if (parSeconds > 0 && centiseconds <= parSeconds * 100) ++stars;
    if (collisions <= collisionLimit / 4) ++stars;
    return stars;
}

bool BestRuns::IsBetter(const BestRun& run, const BestRun& than) {
    if (run.collisions != than.collisions) return run.collisions < than.collisions;
    // Strictly less: an equal run is not better, so the older one stays with its log.
    return run.centiseconds < than.centiseconds;
}

RunOffer BestRuns::Offer(int mode, int level, int collisions, int centiseconds, int collisionLimit,
                         int parSeconds, const std::string& log) {
    RunOffer offer;
    offer.before = Get(mode, level);
    // Tests the key rather than `before`: an unreadable record leaves `before` empty, yet the
    // level was completed earlier. The run is then a new record but not a first completion.
    offer.firstCompletion = !PrefStore::HasKey(RunKey(mode, level));
    offer.stars = Stars(collisions, centiseconds, collisionLimit, parSeconds);
    BestRun run{collisions, centiseconds, offer.stars};
    offer.newRecord = !offer.before || IsBetter(run, *offer.before);
    offer.best = offer.newRecord ? run : *offer.before;
    // Stars are kept apart from the record. With a limit of 12, an old run of 2 collisions over
    // par has 2 stars; a new one of 3 collisions within par earns 3. The old run stays best, but
    // its stars rise to 3, which is why the value is written even without a new record.
    if (offer.before) offer.best.stars = std::max(offer.before->stars, offer.stars);
    const std::string value = std::to_string(offer.best.collisions) + " " +
                              std::to_string(offer.best.centiseconds) + " " +
                              std::to_string(offer.best.stars);
    PrefStore::Transaction together;
    PrefStore::SetString(RunKey(mode, level), value);
    // The log must belong to the kept run, so it is replaced only together with that run.
    if (offer.newRecord) PrefStore::SetString(LogKey(mode, level), Encode(log));
    return offer;
}

std::vector<int> ParTimes::Parse(const std::string& json, const std::string& where) {
    // With exceptions turned off, broken JSON gives a discarded value, which is no object and so
    // ends in the same error as a wrong layout.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object() || !doc.contains("ParSeconds") || !doc["ParSeconds"].is_array())
        throw std::runtime_error(where + ": needs an object with a list \"ParSeconds\"");
    std::vector<int> out;
    for (const auto& v : doc["ParSeconds"]) {
        if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 3600)
            throw std::runtime_error(where + ": \"ParSeconds\" holds " + v.dump() +
                                     ", not whole seconds from 0 to 3600");
        out.push_back(v.get<int>());
    }
    return out;
}

int ParTimes::For(int level) {
    // Loaded once, at the first call, and shared by all later ones. The catch inside the
    // initialiser makes a failed load count as done: an empty list stays and the warning is not
    // repeated.
    static const std::vector<int> times = [] {
        try {
            return Parse(Resources::LoadText(kResourceName), kResourceName);
        } catch (const std::exception& ex) {
            Log::Warning(std::string("ParTimes: ") + ex.what() + "; no level has a par time");
            return std::vector<int>{};
        }
    }();
    return level >= 0 && level < static_cast<int>(times.size()) ? times[level] : 0;
}

}  // namespace sd
