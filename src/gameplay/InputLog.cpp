/*
 * Records the driver's input step by step and turns the record into a compact file and back.
 * Append stores an input only where it differs from the one before, and At finds the input in
 * force at a step. Serialize writes a text header and then binary changes, each as a difference
 * from the last; Parse applies those differences from the same resting input, so the two have to
 * change together. The file keeps an axis as one byte, so inputs lose precision there unless they
 * went through Quantized before Append.
 */
#include "gameplay/InputLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <openssl/evp.h>

namespace sd {
namespace {

constexpr int kScale = 127;  // steps of an axis from 0 to full
enum : uint8_t { kThrottle = 1, kBrake = 2, kSteer = 4, kHandbrake = 8 };

// Rounds to the nearest of 127 steps each way, then clamps, so -128 is not produced. 0.5 gives
// 63.5, which rounds to 64 and reads back as 64/127, about 0.504.
int8_t ToByte(float v) {
    return static_cast<int8_t>(std::clamp(std::lround(v * kScale), long{-kScale}, long{kScale}));
}
float FromByte(int8_t b) { return static_cast<float>(b) / kScale; }

std::string Float(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // round-trips a float
    return buf;
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 200 becomes 0xC8 0x01.
void PutVarint(std::string& out, uint32_t v) {
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

}  // namespace

// An input that went through here comes back from the file as the same floats, since each byte
// gives one float and that float gives the byte again. A negative brake becomes 0; throttle and
// steer keep their sign.
VehicleInput InputLog::Quantized(const VehicleInput& in) {
    VehicleInput q;
    q.throttle = FromByte(ToByte(in.throttle));
    q.brake = FromByte(ToByte(std::max(in.brake, 0.0f)));
    q.steer = FromByte(ToByte(in.steer));
    q.handbrake = in.handbrake;
    return q;
}

// The first input is stored even when it equals rest, so a recorded log has a change at step 0.
// Holding one input for 100 steps and then braking leaves two changes, at steps 0 and 100.
void InputLog::Append(const VehicleInput& in) {
    const VehicleInput last = changes_.empty() ? VehicleInput{} : changes_.back().input;
    const bool changed = changes_.empty() || in.throttle != last.throttle ||
                         in.brake != last.brake || in.steer != last.steer ||
                         in.handbrake != last.handbrake;
    if (changed) changes_.push_back({steps_, in});
    ++steps_;
}

VehicleInput InputLog::At(uint32_t step) const {
    if (step >= steps_ || changes_.empty() || step < changes_.front().step) return {};
    // The cursor stays where the last call ended, so reading steps in order moves it only forward;
    // a step back restarts the search. With changes at 0, 40 and 90, step 50 stops at the second.
    if (cursor_ >= changes_.size() || changes_[cursor_].step > step) cursor_ = 0;
    while (cursor_ + 1 < changes_.size() && changes_[cursor_ + 1].step <= step) ++cursor_;
    return changes_[cursor_].input;
}

std::string InputLog::Serialize() const {
    std::ostringstream head;
    head << kMagic << "\n"
         << "version " << version << "\n"
         << "level-hash " << levelHash << "\n"
         << "mode " << mode << "\n"
         << "level " << level << "\n"
         << "car " << car << "\n"
         << "seed " << seed << "\n"
         << "steps " << steps_ << "\n"
         << "changes " << changes_.size() << "\n";
    if (!result.empty()) head << "result " << result << "\n";
    if (hasPose)
        head << "pose " << Float(position.x) << " " << Float(position.y) << " " << Float(position.z)
             << " " << Float(rotation.x) << " " << Float(rotation.y) << " " << Float(rotation.z)
             << " " << Float(rotation.w) << "\n";
    head << "inputs\n";
    std::string out = head.str();
    VehicleInput last;
    uint32_t lastStep = 0;
    for (std::size_t i = 0; i < changes_.size(); ++i) {
        const Change& c = changes_[i];
        uint8_t mask = 0;
        // Bytes are compared, not floats, because the byte is what the reader holds. A change too
        // small to move a byte still writes its head byte, as the header's count includes it.
        if (ToByte(c.input.throttle) != ToByte(last.throttle)) mask |= kThrottle;
        if (ToByte(c.input.brake) != ToByte(last.brake)) mask |= kBrake;
        if (ToByte(c.input.steer) != ToByte(last.steer)) mask |= kSteer;
        if (c.input.handbrake != last.handbrake) mask |= kHandbrake;
        // The first change may fall on step 0 with nothing changed from rest: a delta of 0 then
        // goes through the varint form.
        const uint32_t delta = c.step - (i == 0 ? 0 : lastStep);
        // A gap of 1 to 15 steps shares the head byte: steering alone, 3 steps after the last
        // change, is 0x43 and one steer byte. Other gaps leave the lower half 0 and follow as a
        // varint.
        const bool small = delta >= 1 && delta <= 15;
        out += static_cast<char>((mask << 4) | (small ? delta : 0));
        if (!small) PutVarint(out, delta);
        if (mask & kThrottle) out += static_cast<char>(ToByte(c.input.throttle));
        if (mask & kBrake) out += static_cast<char>(ToByte(c.input.brake));
        if (mask & kSteer) out += static_cast<char>(ToByte(c.input.steer));
        last = c.input;
        lastStep = c.step;
    }
    return out;
}

InputLog InputLog::Parse(const std::string& bytes, const std::string& where) {
    auto fail = [&](const std::string& what) -> InputLogError {
        return InputLogError(where + ": " + what);
    };
    if (bytes.size() > kMaxFileBytes)
        throw fail("larger than " + std::to_string(kMaxFileBytes >> 20) + " MB: not an input log");
    InputLog log;
    std::size_t pos = 0;
    auto nextLine = [&]() -> std::string {
        const std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos || end - pos > 256) throw fail("the header is cut short");
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        return line;
    };
    if (nextLine() != kMagic)
        throw fail(std::string("not an input log (its first line is not \"") + kMagic + "\")");
    auto whole = [&](const std::string& key, const std::string& text, long long lo, long long hi) {
        std::size_t used = 0;
        long long v = 0;
        try {
            v = std::stoll(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // A failed conversion, a number too large for long long included, arrives with used at 0.
        // Comparing used with the length refuses trailing characters: "12x" stops after 2 of 3.
        if (used == 0 || used != text.size() || v < lo || v > hi)
            throw fail("'" + key + "' is not a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ": '" + text + "'");
        return v;
    };
    uint32_t steps = 0;
    long long changes = -1;
    bool sawHash = false, sawVersion = false;
    while (true) {
        const std::string line = nextLine();
        if (line == "inputs") break;
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "version") {
            log.version = value;
            sawVersion = true;
        } else if (key == "level-hash") {
            log.levelHash = value;
            sawHash = true;
        } else if (key == "mode") {
            log.mode = static_cast<int>(whole(key, value, 0, 2));
        } else if (key == "level") {
            log.level = static_cast<int>(whole(key, value, 0, 100000));
        } else if (key == "car") {
            log.car = static_cast<int>(whole(key, value, 0, 1000));
        } else if (key == "seed") {
            log.seed = static_cast<uint32_t>(whole(key, value, 0, 0xFFFFFFFFll));
        } else if (key == "steps") {
            steps = static_cast<uint32_t>(whole(key, value, 0, 100000000));
        } else if (key == "changes") {
            // Each change takes at least one byte, so a file within the size limit cannot hold
            // more than this.
            changes = whole(key, value, 0, static_cast<long long>(kMaxFileBytes));
        } else if (key == "result") {
            log.result = value;
        } else if (key == "pose") {
            std::istringstream in(value);
            Vector3& p = log.position;
            Quaternion& q = log.rotation;
            if (!(in >> p.x >> p.y >> p.z >> q.x >> q.y >> q.z >> q.w))
                throw fail("'pose' needs seven numbers: '" + value + "'");
            log.hasPose = true;
        }
        // Other keys are a later build's additions; this one plays without them.
    }
    if (!sawVersion || !sawHash || changes < 0)
        throw fail("the header lacks 'version', 'level-hash' or 'changes'");

    VehicleInput cur;
    uint32_t step = 0;
    auto byte = [&]() -> uint8_t {
        if (pos >= bytes.size()) throw fail("the inputs are cut short");
        return static_cast<uint8_t>(bytes[pos++]);
    };
    for (long long i = 0; i < changes; ++i) {
        const uint8_t head = byte();
        const uint8_t mask = head >> 4;
        uint32_t delta = head & 0x0F;
        if (delta == 0) {
            // Reads what PutVarint wrote: 0xC8 gives 72 and 0x01 adds 1 << 7, together 200. Five
            // groups, up to shift 28, are enough for 32 bits.
            for (int shift = 0;; shift += 7) {
                if (shift > 28) throw fail("a step count in the inputs is malformed");
                const uint8_t b = byte();
                delta |= static_cast<uint32_t>(b & 0x7F) << shift;
                if (!(b & 0x80)) break;
            }
        }
        // Only the first change may have a gap of 0. Of two changes on one step, At would reach
        // just the later.
        if (i > 0 && delta == 0) throw fail("two input changes fall on one step");
        step += delta;
        if (step >= steps) throw fail("an input change lies past the last step");
        if (mask & kThrottle) cur.throttle = FromByte(static_cast<int8_t>(byte()));
        if (mask & kBrake) cur.brake = FromByte(static_cast<int8_t>(byte()));
        if (mask & kSteer) cur.steer = FromByte(static_cast<int8_t>(byte()));
        if (mask & kHandbrake) cur.handbrake = !cur.handbrake;
        log.changes_.push_back({step, cur});
    }
    if (pos != bytes.size()) throw fail("bytes follow the last input change");
    log.steps_ = steps;
    return log;
}

void InputLog::Save(const std::filesystem::path& path) const {
    // Written beside and renamed over: a crash leaves the old file or the new one, whole.
    const std::filesystem::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = Serialize();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the test brings errors of the last flush into it, and the file is no
        // longer open when it is renamed.
        out.close();
        if (!out) throw InputLogError("cannot write the input log '" + path.string() + "'");
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec)
        throw InputLogError("cannot write the input log '" + path.string() + "': " + ec.message());
}

InputLog InputLog::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputLogError("cannot open the input log '" + path.string() + "'");
    std::string bytes;
    char buf[65536];
    // On a short last block read fails but gcount is above 0. For 70000 bytes the rounds bring
    // 65536 and 4464.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<std::size_t>(in.gcount()));
        // Stops just past the limit, so Parse still sees an oversize file and refuses it without
        // the rest being read in.
        if (bytes.size() > kMaxFileBytes) break;
    }
    return Parse(bytes, path.string());
}

// Gives two lower-case hex digits per digest byte, 64 in all, over the exact characters of the
// line; one added space gives another hash.
std::string LevelLineHash(const std::string& line) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(line.data(), line.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("LevelLineHash: SHA-256 failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// Returns the reason against replaying, or an empty string when version and hash both match. The
// version is tested first, so it is the one reported when both differ.
std::string ReplayMismatch(const InputLog& log, const std::string& buildVersion,
                           const std::string& levelHash) {
    if (log.version != buildVersion)
        return "the replay was recorded by version " + log.version + " of the game and this is " +
               buildVersion + ": another build may drive differently, so it is not replayed";
    if (log.levelHash != levelHash)
        return "level " + std::to_string(log.level + 1) + " has changed since the replay was " +
               "recorded (its level line no longer matches the replay's hash), so it is not " +
               "replayed";
    return {};
}

}  // namespace sd
