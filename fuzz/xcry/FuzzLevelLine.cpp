// libFuzzer target: arbitrary bytes as a level line, through the block parser and the level
// builder. Every malformed line must end in an XCryError; nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"

#include "gameplay/GameManager.h"
#include "xcry/XCryExtents.h"
#include "xcry/XCryManager.h"

namespace {

std::shared_ptr<sd::XCryData> Tables() {
    // A few entries of each table, an empty one included, so that indices 0 to 3 can resolve.
    auto data = std::make_shared<sd::XCryData>();
    data->meshesData.Add(sd::Mesh::CreateCube());
    data->meshesData.Add(sd::Mesh::CreateCone(6));
    data->meshesData.Add(nullptr);
    data->materialsData.Add(sd::Material::Create("A"));
    data->materialsData.Add(sd::Material::Create("B"));
    data->materialsData.Add(nullptr);
    data->physicsMaterialsData.Add(sd::PhysicsMaterial::Create("P"));
    data->physicsMaterialsData.Add(nullptr);
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sd::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const std::shared_ptr<sd::XCryData> data = Tables();
    const std::string line(reinterpret_cast<const char*>(bytes), size);

    // The parser alone; its one-pass block index must find the same identity block as the
    // plain marker search.
    int position = 0;
    for (std::string_view block : sd::XCryManager::SplitBlocks(line)) {
        try {
            sd::XParsedBlock parsed = sd::XCryManager::ParseBlock(block, position, *data);
            if (parsed.go != sd::XCryExtents::GetView(block, "go")) __builtin_trap();
        } catch (const sd::XCryError&) {
        }
        ++position;
    }

    // The whole build, in a level scene with a game manager holding both barrier animations,
    // then mesh combining of what was built.
    sd::Engine engine;
    engine.CreateScene("Level");
    auto& manager = engine.CreateEntity("GameManager").AddComponent<sd::GameManager>();
    manager.anims = {sd::AnimationController::Create("one"),
                     sd::AnimationController::Create("two")};
    sd::XCryManager::xcmb.clear();
    sd::XCryManager::lastObject = nullptr;
    try {
        sd::XCryManager::BuildLine(line, *data);
        sd::XCryManager::CombineLast();
    } catch (const sd::XCryError&) {
    }
    sd::XCryManager::xcmb.clear();
    sd::XCryManager::deserializedData.clear();
    engine.StepFrame();  // the built components take part in one frame
    return 0;
}
