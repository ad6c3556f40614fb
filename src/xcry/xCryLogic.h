#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Object.h"

namespace sd {

// Authoring component on the root of a designed level: writes the tree below it as one level
// line, filling the shared asset tables, and rebuilds or combines stored levels.
class xCryLogic : public Component {
    SD_COMPONENT(xCryLogic)
public:
    // One captured entity with its components in the order they sit on it.
    struct XCryToolsCollection {
        Ref<Entity> entity;
        std::vector<Ref<Component>> ComponentsList;
    };

    // ---- settings ----
    std::vector<XCryToolsCollection> xCryTools;  // rebuilt by GetData, in walk order
    int DeserializationIndex = 0;                // the level index that Generate rebuilds
    bool addSerializedDataToMainData = true;     // hand the written line to MainData.Add
    std::string ENCData;                         // the last level line written (or idtest's output)

    // Captures the tree under this entity and writes its level line into ENCData.
    void GetData();
    // The level line of xCryTools; gives each captured entity a fresh identifier.
    std::string xcrySerializedData();
    void Generate();
    void CombineLast();
    // ENCData becomes 5000 fresh identifiers, each followed by a space.
    void idtest();
    std::string DTA() const;
};

}  // namespace sd
