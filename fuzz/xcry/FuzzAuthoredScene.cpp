// libFuzzer target: arbitrary text as an authored level scene, through the authoring tool's
// scene builder, the level writer and the level builder, as `xcry author` runs them. A bad scene
// must end in an error; a crash, a hang, or a line written that the builder then refuses (what
// authoring must never save) is a finding.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/resources/Resources.h"

#include "xcry/XCryData.h"
#include "xcry/XCryTool.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sd::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    nlohmann::json scene = nlohmann::json::parse(bytes, bytes + size, nullptr, false);
    if (scene.is_discarded()) return 0;

    // Fresh tables for every input, as a first `xcry author` run has them.
    auto data = std::make_shared<sd::XCryData>();
    sd::Resources::Put(sd::XCryData::kResourceName, data);
    sd::Random::Seed(1);
    try {
        sd::AuthorLevel(scene, *data, "scene");
    } catch (const sd::UnreadableLevel&) {
        __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}
