/*
 * Serializes an entity tree into one text line and passes rebuild and combine requests on to
 * XCryManager. GetData first captures the tree into xCryTools, then xcrySerializedData turns that
 * capture into text, so the line describes the entities last captured and not what was added
 * since. An identity block and a transform block lead each entity's part, followed by its
 * component blocks. GetData and idtest both store into ENCData, each replacing what the other
 * left.
 */
#include "xcry/xCryLogic.h"

#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include "gameplay/BreakableObjects.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/MeshRendererBlinker.h"
#include "xcry/XCombine.h"
#include "xcry/XCryExtents.h"
#include "xcry/XCryGOID.h"
#include "xcry/XCryManager.h"
#include "xcry/XCryReturns.h"

namespace sd {
namespace {

// The tag stands on both sides of the record: tag "go" with record "abc" gives "$goabcgo$".
std::string Block(const char* tag, const std::string& record) {
    return std::string("$") + tag + record + tag + "$";
}

}  // namespace

void xCryLogic::GetData() {
    xCryTools.clear();
    GetEntity().Walk(true, [&](Entity& e) {
        XCryToolsCollection collection;
        collection.entity = &e;
        for (const auto& c : e.Components()) collection.ComponentsList.push_back(c.get());
        xCryTools.push_back(std::move(collection));
        return true;
    });
    // Relies on Walk visiting this entity first, so that front() is its entry. Dropping this
    // component keeps the writer itself out of the capture.
    auto& rootList = xCryTools.front().ComponentsList;
    std::erase_if(rootList, [&](const Ref<Component>& c) { return c.Get() == this; });

    // If serializing throws, ENCData keeps its previous line and mainData gets nothing.
    ENCData = xcrySerializedData();
    if (addSerializedDataToMainData) XCryReturns::Data()->mainData.Add(ENCData);
}

std::string xCryLogic::xcrySerializedData() {
    XCryData& data = *XCryReturns::Data();
    std::string line;
    for (const XCryToolsCollection& collection : xCryTools) {
        Entity* entity = collection.entity.Get();
        if (!entity) throw XCryError("a captured entity was destroyed before its line was written");
        XEntity& identity = XCryReturns::GetXEntity(*entity);
        line += XCryManager::kEntitySeparator;
        line += Block("go", identity.SerializedString());

        // The transform is listed first on every entity.
        XTransform transform = XCryReturns::GetXTransform(entity->GetTransform());
        if (Transform* parent = entity->GetTransform().Parent()) {
            // Looks the identity up without creating one, so a parent must come before its
            // children in xCryTools to have its GUID ready.
            XEntity* parentIdentity = parent->GetEntity().GetComponent<XEntity>();
            if (!parentIdentity) {
                throw XCryError(
                    "the parent " + XCryExtents::Quote(parent->GetEntity().name) + " of " +
                    XCryExtents::Quote(entity->name) +
                    " has no entity identity: the root of a level must be a top-level entity");
            }
            transform.parentID = parentIdentity->GUID;
        }
        line += Block("tr", transform.SerializedString());

        for (const Ref<Component>& ref : collection.ComponentsList) {
            const Component* c = ref.Get();
            // A component destroyed since the capture is skipped, whereas a destroyed entity
            // aborts the whole line.
            if (!c) continue;
            ForEachComponentRecord([&]<class R>(std::type_identity<R>) {
                // A derived kind is not written.
                if (typeid(*c) != typeid(typename R::Live)) return;
                // The exact type match above is what makes this downcast valid.
                R record = Capture<R>(static_cast<const typename R::Live&>(*c));
                line += Block(R::kTag, XRecordText::Write(record, data));
            });
        }
    }
    Log::Info("Done!");
    return line;
}

void xCryLogic::Generate() { XCryManager::Generate(DeserializationIndex); }

void xCryLogic::CombineLast() { XCryManager::CombineLast(); }

void xCryLogic::idtest() {
    std::string ids;
    ids.reserve(5000 * 9);
    for (int i = 0; i < 5000; ++i) {
        ids += XCryGOID::GUID();
        ids += ' ';
    }
    ENCData = std::move(ids);
}

std::string xCryLogic::DTA() const { return XCryReturns::Data()->mainData.DTA(); }

}  // namespace sd
