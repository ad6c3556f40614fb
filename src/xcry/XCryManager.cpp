#include "xcry/XCryManager.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include "gameplay/BreakableObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/MeshRendererBlinker.h"
#include "xcry/XCryExtents.h"
#include "xcry/XCryReturns.h"
#include "xcry/XEntity.h"
#include "xcry/XRecordFields.h"

namespace sd {
namespace {

using X = XCryExtents;

std::string BlockName(int position, std::string_view name) {
    std::string text = "entity block " + std::to_string(position);
    if (!name.empty()) text += " (" + X::Quote(name) + ")";
    return text;
}

// Runs one step of an entity block; a failure gets the block's position and name in front.
template <class F>
auto InBlock(int position, std::string_view name, F&& step) {
    try {
        return step();
    } catch (const XCryError& e) {
        throw XCryError(BlockName(position, name) + ", " + e.what());
    }
}

struct TagSlot {
    uint16_t code = 0;  // the two characters, first in the high byte
    int8_t tag = -1;
};

// Where the first opening marker of each tag sits in an entity block, found in one pass over
// its "$" characters; the same answers as searching for "$" + tag from the start, once per tag.
class BlockIndex {
public:
    enum Tag { kGo, kTr, kBc, kMc, kMr, kMf, kBo, kMb, kLc, kXc, kCount };
    static constexpr const char* kNames[kCount] = {"go", "tr", "bc", "mc", "mr",
                                                   "mf", "bo", "mb", "lc", "xc"};

    explicit BlockIndex(std::string_view block) : block_(block) {
        for (size_t& o : open_) o = std::string_view::npos;
        for (size_t& c : close_) c = std::string_view::npos;
        // One pass over the block for both kinds of separator: every "$" is either the opening
        // "$xy" of a block or the end of a closing "xy$" (the first closing marker of a tag counts
        // only at or after its content starts), and every "^" is kept for the records to split
        // at. Eight characters at a time; each candidate byte is checked, as the bit trick may
        // flag a byte above a true match.
        const char* begin = block.data();
        const char* end = begin + block.size();
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
        auto matches = [&](uint64_t word, char c) {
            uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
            return (x - kOnes) & ~x & kHighs;
        };
        const char* p = begin;
        for (; end - p >= 8; p += 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            for (uint64_t hits = matches(word, '$') | matches(word, '^'); hits != 0;
                 hits &= hits - 1) {
                Visit(p + std::countr_zero(hits) / 8);
            }
        }
        for (; p != end; ++p) Visit(p);
    }
    // The "^" positions of the block in order; empty when the block has more than we keep, and
    // the records then find their own.
    std::span<const char* const> Carets() const {
        return caretCount_ <= kMaxCarets ? std::span<const char* const>(carets_, caretCount_)
                                         : std::span<const char* const>();
    }
    // The pieces of one record of this block.
    XRecordFields Fields(std::string_view record, const char* tag) const {
        if (caretCount_ <= kMaxCarets) return XRecordFields(record, tag, Carets());
        return XRecordFields(record, tag);
    }

    bool Has(Tag tag) const { return open_[tag] != std::string_view::npos; }

    // The content of the first block of that tag; a missing marker is an error naming the tag.
    std::string_view Content(Tag tag) const {
        if (!Has(tag) || close_[tag] == std::string_view::npos) Missing(tag);
        size_t start = open_[tag] + 3;
        return block_.substr(start, close_[tag] - start);
    }

private:
    [[noreturn, gnu::cold, gnu::noinline]] void Missing(Tag tag) const {
        const char* name = kNames[tag];
        if (!Has(tag)) {
            throw XCryError("block \"" + std::string(name) + "\": missing block " +
                            X::Quote("$" + std::string(name)) + " in " + X::Quote(block_));
        }
        throw XCryError("block \"" + std::string(name) + "\": block " +
                        X::Quote("$" + std::string(name)) + " has no closing " +
                        X::Quote(std::string(name) + "$") + " in " + X::Quote(block_));
    }

    static constexpr size_t kMaxCarets = 64;  // more than the records of any real block hold

    void Visit(const char* at) {
        if (*at == '^') {
            if (caretCount_ < kMaxCarets) carets_[caretCount_] = at;
            ++caretCount_;
            return;
        }
        if (*at != '$') return;
        size_t i = static_cast<size_t>(at - block_.data());
        if (i >= 2) {
            int tag = TagOf(block_[i - 2], block_[i - 1]);
            if (tag >= 0 && open_[tag] != std::string_view::npos &&
                close_[tag] == std::string_view::npos && i - 2 >= open_[tag] + 3) {
                close_[tag] = i - 2;
            }
        }
        if (i + 2 < block_.size()) {
            int tag = TagOf(block_[i + 1], block_[i + 2]);
            if (tag >= 0 && open_[tag] == std::string_view::npos) open_[tag] = i;
        }
    }

    // The tag of two characters, or -1: one look-up in a small table keyed by a hash that
    // tells the ten tags apart, then one compare (a switch here mispredicts on every block).
    static constexpr unsigned Hash(unsigned char a, unsigned char b) {
        return ((a * 2u) ^ b) & 31u;
    }
    static constexpr std::array<TagSlot, 32> MakeSlots() {
        std::array<TagSlot, 32> slots{};
        for (int t = 0; t < kCount; ++t) {
            auto a = static_cast<unsigned char>(kNames[t][0]),
                 b = static_cast<unsigned char>(kNames[t][1]);
            slots[Hash(a, b)] = {static_cast<uint16_t>(a << 8 | b), static_cast<int8_t>(t)};
        }
        return slots;
    }
    static int TagOf(char a, char b) {
        static constexpr std::array<TagSlot, 32> kSlots = MakeSlots();
        auto ua = static_cast<unsigned char>(a), ub = static_cast<unsigned char>(b);
        const TagSlot& slot = kSlots[Hash(ua, ub)];
        return slot.code == (ua << 8 | ub) ? slot.tag : -1;
    }

    std::string_view block_;
    size_t open_[kCount];
    size_t close_[kCount];
    const char* carets_[kMaxCarets];  // only the first caretCount_ are set
    size_t caretCount_ = 0;
};

// The block index slot of a record's tag.
constexpr BlockIndex::Tag TagOf(std::string_view tag) {
    for (int i = 0; i < BlockIndex::kCount; ++i) {
        if (tag == BlockIndex::kNames[i]) return static_cast<BlockIndex::Tag>(i);
    }
    return BlockIndex::kCount;
}

void WireBarrier(Entity& block, int position, size_t entry) {
    InBlock(position, block.name, [&] {
        block.isStatic = false;
        Entity* barrier = block.FindChild("Barrier");
        if (!barrier) {
            throw XCryError("barrier block: no direct child named \"Barrier\"");
        }
        barrier->isStatic = false;
        Animator& animator = barrier->AddComponent<Animator>();
        GameManager* manager = Engine::Current().FindFirst<GameManager>();
        if (!manager)
            throw XCryError("barrier block: no live GameManager holds the barrier animations");
        if (manager->anims.size() <= entry) {
            throw XCryError("barrier block: GameManager.anims has " +
                            std::to_string(manager->anims.size()) + " entries, entry " +
                            std::to_string(entry) + " is needed");
        }
        animator.controller = manager->anims[entry];
    });
}

// Each entity's depth below the roots of the line (a root is 1), from the parent of each entity
// by index; a parent chain that loops, or one deeper than kMaxDepth, is an error naming the
// entity block. No recursion, each entity visited once.
void CheckNesting(const std::vector<int>& parentOf, const std::vector<XTransform>& transforms,
                  const std::vector<Entity*>& created) {
    const size_t n = parentOf.size();
    constexpr int kOnPath = -1;
    std::vector<int> depth(n, 0);  // 0 not yet known
    std::vector<size_t> path;
    for (size_t i = 0; i < n; ++i) {
        path.clear();
        int at = static_cast<int>(i);
        while (at >= 0 && depth[static_cast<size_t>(at)] == 0) {
            depth[static_cast<size_t>(at)] = kOnPath;
            path.push_back(static_cast<size_t>(at));
            at = parentOf[static_cast<size_t>(at)];
        }
        if (at >= 0 && depth[static_cast<size_t>(at)] == kOnPath) {
            // Parenting in line order would close the loop at its last entity.
            size_t last = static_cast<size_t>(at);
            for (size_t k = path.size(); k-- > 0 && path[k] != static_cast<size_t>(at);)
                last = std::max(last, path[k]);
            throw XCryError(BlockName(static_cast<int>(last), created[last]->name) +
                            ", block \"tr\", field \"parentID\": the parent " +
                            X::Quote(transforms[last].parentID) +
                            " is this entity or one of its descendants");
        }
        int base = at < 0 ? 0 : depth[static_cast<size_t>(at)];
        for (size_t k = path.size(); k-- > 0;) depth[path[k]] = ++base;
    }
    for (size_t i = 0; i < n; ++i) {
        if (depth[i] > XCryManager::kMaxDepth) {
            throw XCryError(BlockName(static_cast<int>(i), created[i]->name) +
                            ", block \"tr\", field \"parentID\": the entity is nested " +
                            std::to_string(depth[i]) + " entities deep; a level nests at most " +
                            std::to_string(XCryManager::kMaxDepth));
        }
    }
}

}  // namespace

std::vector<std::string_view> XCryManager::SplitBlocks(std::string_view line) {
    std::vector<std::string_view> blocks;
    const std::string_view sep = kEntitySeparator;
    // Vector texts are full of ':', so the search keys on the rare '#' in the separator's middle.
    constexpr size_t kHash = 4;  // position of '#' in ":M@G#O:"
    auto find = [&](size_t from) {
        for (size_t at = line.find('#', from + kHash); at != std::string_view::npos;
             at = line.find('#', at + 1)) {
            if (line.substr(at - kHash, sep.size()) == sep) return at - kHash;
        }
        return std::string_view::npos;
    };
    size_t start = 0;
    while (true) {
        size_t at = find(start);
        std::string_view piece =
            line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!piece.empty()) blocks.push_back(piece);
        if (at == std::string_view::npos) break;
        start = at + sep.size();
    }
    return blocks;
}

XParsedBlock XCryManager::ParseBlock(std::string_view block, int position, const XCryData& data) {
    XParsedBlock p;
    using B = BlockIndex;
    const BlockIndex index(block);
    std::string_view tr;
    // Failures before the name is known name the block by its position alone.
    const XRecordFields go = InBlock(position, {}, [&] {
        p.go = index.Content(B::kGo);
        tr = index.Content(B::kTr);
        return index.Fields(p.go, XEntity::kTag);
    });
    InBlock(position, {}, [&] { p.name.assign(go.Piece(1, "m_name")); });
    InBlock(position, p.name, [&] {
        XRecordText::ReadInto(index.Fields(tr, XTransform::kTag), data, p.transform);
        XRecordText::ReadInto(go, data, p.identity);
        ForEachComponentRecord([&]<class R>(std::type_identity<R>) {
            constexpr B::Tag tag = TagOf(R::kTag);
            static_assert(tag != B::kCount, "every record tag has a slot in the block index");
            if (!index.Has(tag)) return;
            // Markers stand for their component alone; their content is not looked at.
            if constexpr (std::tuple_size_v<decltype(R::Fields())> == 0) {
                p.Record<R>().emplace();
            } else {
                XRecordText::ReadInto(index.Fields(index.Content(tag), R::kTag), data,
                                      p.Record<R>().emplace());
            }
        });
    });
    return p;
}

void XCryManager::Generate(int index, std::vector<Ref<Entity>>* created) {
    xcmb.clear();
    Gen(index, created);
}

void XCryManager::Gen(int index, std::vector<Ref<Entity>>* created) {
    std::shared_ptr<XCryData> data = XCryReturns::Data();
    std::string line = data->mainData.GetData(index);
    BuildLine(line, *data, created);
}

void XCryManager::BuildLine(const std::string& line, const XCryData& data,
                            std::vector<Ref<Entity>>* made) {
    Log::Debug("DATA:\n" + line);
    std::vector<std::string_view> views = SplitBlocks(line);
    deserializedData.assign(views.begin(), views.end());

    Engine& engine = Engine::Current();
    std::vector<Ref<XEntity>> identities;
    std::vector<XTransform> transforms;
    std::vector<Entity*> created;
    identities.reserve(deserializedData.size());
    transforms.reserve(deserializedData.size());
    created.reserve(deserializedData.size());

    for (size_t i = 0; i < deserializedData.size(); ++i) {
        const int position = static_cast<int>(i);
        XParsedBlock parsed = ParseBlock(deserializedData[i], position, data);

        Entity& entity = engine.CreateEntity(parsed.name);
        created.push_back(&entity);
        if (made) made->push_back(&entity);
        if (!lastObject) lastObject = &entity;

        // Recorded as local angles, applied as world angles before any parenting.
        ApplyFields(parsed.transform, entity.GetTransform());
        XEntity& identity = entity.AddComponent<XEntity>();
        static_cast<XEntityRecord&>(identity) = parsed.identity;
        ApplyFields(parsed.identity, entity);
        ForEachComponentRecord([&]<class R>(std::type_identity<R>) {
            const std::optional<R>& record = parsed.Record<R>();
            if (!record) return;
            auto& component = entity.AddComponent<typename R::Live>();
            ApplyFields(*record, component);
            if constexpr (std::is_same_v<typename R::Live, XCombine>) xcmb.push_back(&component);
        });
        identities.push_back(&identity);
        transforms.push_back(std::move(parsed.transform));
    }

    // Parenting: the first entity of the line with the named identifier wins.
    std::unordered_map<std::string_view, size_t> byId;
    for (size_t i = 0; i < identities.size(); ++i) {
        if (XEntity* x = identities[i].Get()) byId.emplace(x->GUID, i);
    }
    std::vector<int> parentOf(transforms.size(), -1);
    for (size_t i = 0; i < transforms.size(); ++i) {
        const XTransform& t = transforms[i];
        if (t.parentID == "-1") continue;
        auto parent = byId.find(t.parentID);
        if (parent == byId.end()) {
            throw XCryError(BlockName(static_cast<int>(i), created[i]->name) +
                            ", block \"tr\", field \"parentID\": no entity of the line has the "
                            "identifier " +
                            X::Quote(t.parentID));
        }
        parentOf[i] = static_cast<int>(parent->second);
    }
    CheckNesting(parentOf, transforms, created);
    for (size_t i = 0; i < transforms.size(); ++i) {
        if (parentOf[i] < 0) continue;
        // Kept in world space as recorded, then the recorded local scale again. The child
        // still sits at the scene root, so its local values are its world pose.
        Transform& child = created[i]->GetTransform();
        Vector3 position = child.LocalPosition();
        Quaternion rotation = child.LocalRotation();
        child.SetParent(&created[static_cast<size_t>(parentOf[i])]->GetTransform(), false);
        child.SetRotation(rotation);
        child.SetPosition(position);
        child.SetLocalScale(transforms[i].localScale);
    }

    if (created.empty()) throw XCryError("the level line has no entity blocks");
    created.front()->GetTransform().SetPosition({0, kLevelHeight, 0});

    for (size_t i = 0; i < created.size(); ++i) {
        Entity& e = *created[i];
        if (e.name.starts_with("BarrierBlock_1")) WireBarrier(e, static_cast<int>(i), 0);
        if (e.name.starts_with("BarrierBlock_2")) WireBarrier(e, static_cast<int>(i), 1);
    }

    for (const Ref<XEntity>& x : identities) {
        if (XEntity* identity = x.Get()) engine.DestroyNow(*identity);
    }
}

void XCryManager::CombineLast() {
    if (!lastObject || xcmb.empty()) {
        Log::Warning("Cannot Combine Levels Raw Data - Serialize and Deserialize then Combine!");
        return;
    }
    std::vector<MeshFilter*> filters;
    for (const Ref<XCombine>& marker : xcmb) {
        XCombine* m = marker.Get();
        if (!m) continue;  // its entity was destroyed since the build
        if (!m->GetEntity().ActiveInHierarchy()) continue;
        m->GetEntity().Walk(false, [&](Entity& e) {
            for (MeshFilter* f : e.GetComponents<MeshFilter>()) filters.push_back(f);
            return true;
        });
    }
    CombineMesh(filters);
}

void XCryManager::CombineMesh(const std::vector<MeshFilter*>& meshFilters) {
    // Materials in the order first met, each with its parts.
    std::vector<MaterialRef> order;
    std::map<const Material*, std::vector<CombineInstance>> parts;

    for (size_t fi = 0; fi < meshFilters.size(); ++fi) {
        MeshFilter& filter = *meshFilters[fi];
        Entity& entity = filter.GetEntity();
        auto where = [&] {
            return "mesh combining, filter " + std::to_string(fi) + " on " + X::Quote(entity.name);
        };
        const MeshRef& shared = filter.sharedMesh;
        if (!shared) throw XCryError(where() + ": the filter has no mesh");
        MeshRenderer* renderer = entity.GetComponent<MeshRenderer>();
        if (!renderer) throw XCryError(where() + ": the entity has no mesh renderer");
        const std::vector<MaterialRef>& materials = renderer->sharedMaterials;
        int subMeshes = shared->SubMeshCount();
        Matrix4x4 matrix = entity.GetTransform().LocalToWorldMatrix();
        for (int s = 0; s < subMeshes; ++s) {
            if (static_cast<size_t>(s) >= materials.size()) {
                throw XCryError(where() + ": the renderer has " + std::to_string(materials.size()) +
                                " materials for " + std::to_string(subMeshes) + " sub-meshes");
            }
            const MaterialRef& material = materials[static_cast<size_t>(s)];
            if (!material)
                throw XCryError(where() + ": material slot " + std::to_string(s) + " is empty");
            MeshRef part = Mesh::Create(shared->name);
            part->vertices = shared->vertices;
            part->SetSubMeshCount(1);
            part->SetTriangles(shared->GetTriangles(s), 0);
            part->uv = shared->uv;
            part->normals = shared->normals;
            auto [it, isNew] = parts.try_emplace(material.get());
            if (isNew) order.push_back(material);
            it->second.push_back({part, 0, matrix});
        }
        entity.SetActive(false);
    }

    Engine& engine = Engine::Current();
    Entity* root = lastObject.Get();
    for (const MaterialRef& material : order) {
        Entity& combined = engine.CreateEntity(material->name);
        MeshCollider& collider = combined.AddComponent<MeshCollider>();
        combined.GetTransform().SetParent(root ? &root->GetTransform() : nullptr, true);
        MeshRenderer& renderer = combined.AddComponent<MeshRenderer>();
        MeshFilter& filter = combined.AddComponent<MeshFilter>();
        renderer.sharedMaterials = {material};
        MeshRef mesh = Mesh::Create(material->name + " (combined)");
        mesh->CombineMeshes(parts[material.get()], true);
        filter.sharedMesh = mesh;
        collider.sharedMesh = mesh;
    }
}

}  // namespace sd
