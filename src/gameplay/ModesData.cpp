/*
 * Turns the JSON text of the modes data into a list of ModeSettings, refusing the whole text at
 * the first thing wrong with it. LoadPackaged fetches the text and hands it to Parse, which reads
 * the traffic densities first, since each mode names one and gets its values copied in. Field,
 * JSON and resource errors leave as ModesDataError. ForMode then looks up one mode by its index in
 * the list.
 */
#include "gameplay/ModesData.h"

#include <cstdint>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/resources/JsonText.h"
#include "platform/resources/Resources.h"

#include "gameplay/TrafficCar.h"

namespace sd {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
    throw ModesDataError(file + ": " + field + ": " + what);
}

// A misspelt optional key would otherwise pass unnoticed: "SlowSpeeds" would leave the slow speed
// at 0, which means the cars' own speed.
void OnlyFields(const json& object, std::initializer_list<const char*> known,
                const std::string& file, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (const char* k : known) found = found || it.key() == k;
        if (!found) Fail(file, where + it.key(), "unknown field");
    }
}

float Seconds(const json& object, const char* key, const std::string& file,
              const std::string& where) {
    if (!object.contains(key) || !object[key].is_number())
        Fail(file, where + key, "needs a number of seconds");
    // Read as a double so that the range is checked before narrowing: 1e39 fits a double but not a
    // float, whose largest value is about 3.4e38.
    const double wide = object[key].get<double>();
    if (wide > std::numeric_limits<float>::max())
        Fail(file, where + key, "is too large: " + ShortJson(object[key]));
    const float v = static_cast<float>(wide);
    // Written as a negation so that a NaN would be refused too.
    if (!(v >= 0)) Fail(file, where + key, "must be 0 or more, not " + ShortJson(object[key]));
    return v;
}

}  // namespace

ModesData ModesData::Parse(std::string_view text, const std::string& file) {
    json root;
    try {
        root = ParseJsonText(text, file);
    } catch (const JsonTextError& ex) {
        throw ModesDataError(ex.what());
    }
    if (!root.is_object()) Fail(file, "(top)", "must be an object");
    OnlyFields(root, {"Modes", "TrafficDensities"}, file, "");

    struct Density {
        bool on = false;
        float minTime = 0, maxTime = 0, slowSpeed = 0, fastSpeed = 0;
    };
    // Keyed by name for the modes below. Without "TrafficDensities" it stays empty, and then the
    // first mode fails on its "Traffic" name.
    std::map<std::string, Density> densities;
    if (root.contains("TrafficDensities")) {
        const json& d = root["TrafficDensities"];
        if (!d.is_object()) Fail(file, "TrafficDensities", "must be an object of densities");
        for (auto it = d.begin(); it != d.end(); ++it) {
            const std::string where = "TrafficDensities." + it.key() + ".";
            Density density;
            // A null density is still stored, with `on` false and zeros, so that a mode can name
            // it to have no traffic.
            if (!it->is_null()) {
                if (!it->is_object())
                    Fail(file, where, "must be null (no traffic) or {MinTime, MaxTime}");
                OnlyFields(*it, {"MinTime", "MaxTime", "SlowSpeed", "FastSpeed"}, file, where);
                density.on = true;
                density.minTime = Seconds(*it, "MinTime", file, where);
                density.maxTime = Seconds(*it, "MaxTime", file, where);
                // Equal times pass; MinTime 3 with MaxTime 2 is refused.
                if (density.maxTime < density.minTime)
                    Fail(file, where + "MaxTime", "is less than MinTime");
                // A faster car would drive off the end of a traffic road in its life.
                for (auto [key, speed] : {std::pair{"SlowSpeed", &density.slowSpeed},
                                          std::pair{"FastSpeed", &density.fastSpeed}}) {
                    // The speeds are optional, unlike the times: a missing one stays 0, the same
                    // as writing 0.
                    if (!it->contains(key)) continue;
                    *speed = Seconds(*it, key, file, where);
                    if (*speed > TrafficCar::kMaxSpeed)
                        Fail(file, where + key,
                             "is above the fastest traffic, " +
                                 std::to_string(static_cast<int>(TrafficCar::kMaxSpeed)) + " m/s");
                }
            }
            densities[it.key()] = density;
        }
    }

    if (!root.contains("Modes") || !root["Modes"].is_array() || root["Modes"].empty())
        Fail(file, "Modes", "needs a list of at least one mode");
    ModesData out;
    int index = 0;
    for (const json& m : root["Modes"]) {
        const std::string where = "Modes[" + std::to_string(index++) + "].";
        if (!m.is_object()) Fail(file, where, "must be an object");
        OnlyFields(m, {"Name", "MaxCollisionCount", "Traffic"}, file, where);
        ModeSettings s;
        if (!m.contains("Name") || !m["Name"].is_string())
            Fail(file, where + "Name", "needs a text");
        s.Name = m["Name"].get<std::string>();
        // True for signed and unsigned whole numbers alike, but not for 3.0, which the JSON
        // library keeps as a float.
        if (!m.contains("MaxCollisionCount") || !m["MaxCollisionCount"].is_number_integer())
            Fail(file, where + "MaxCollisionCount", "needs a whole number");
        const json& count = m["MaxCollisionCount"];
        // The parser keeps non-negative whole numbers as unsigned and negative ones as signed, so
        // the comparison follows the stored type. 3000000000 stops here instead of being squeezed
        // into an int.
        if (count.is_number_unsigned() ? count.get<std::uint64_t>() > INT32_MAX
                                       : count.get<std::int64_t>() > INT32_MAX)
            Fail(file, where + "MaxCollisionCount", "is too large: " + ShortJson(count));
        s.MaxCollisionCount = count.get<int>();
        if (s.MaxCollisionCount < 1) Fail(file, where + "MaxCollisionCount", "must be 1 or more");
        if (!m.contains("Traffic") || !m["Traffic"].is_string())
            Fail(file, where + "Traffic", "needs the name of a density of TrafficDensities");
        s.Traffic = m["Traffic"].get<std::string>();
        auto d = densities.find(s.Traffic);
        if (d == densities.end())
            Fail(file, where + "Traffic", "unknown density '" + s.Traffic + "'");
        // Copied by value, so the settings stand on their own once the density map goes away with
        // this call.
        s.HasTraffic = d->second.on;
        s.MinTime = d->second.minTime;
        s.MaxTime = d->second.maxTime;
        s.SlowSpeed = d->second.slowSpeed;
        s.FastSpeed = d->second.fastSpeed;
        out.Modes.push_back(std::move(s));
    }
    return out;
}

ModesData ModesData::LoadPackaged(const std::string& resourceName) {
    std::string text;
    try {
        text = Resources::LoadText(resourceName);
    } catch (const ResourceError& ex) {
        throw ModesDataError(std::string("the modes data asset: ") + ex.what());
    }
    // The text is already in memory here, so the limit spares the parsing, not the loading.
    // Exactly 65536 bytes still pass.
    if (text.size() > kMaxFileBytes) throw ModesDataError(resourceName + ": larger than 64 KiB");
    return Parse(text, resourceName);
}

// The returned reference points into Modes and holds only while that list is left unchanged. With
// three modes, both 3 and -1 give the warning and mode 0.
const ModeSettings& ModesData::ForMode(int mode) const {
    if (mode >= 0 && mode < static_cast<int>(Modes.size())) return Modes[mode];
    Log::Warning("ModesData: there is no mode " + std::to_string(mode) + " (the file has " +
                 std::to_string(Modes.size()) + "); using mode 0");
    // at() throws std::out_of_range on an empty list, which Parse never returns but a default-made
    // ModesData has.
    return Modes.at(0);
}

}  // namespace sd
