/*
 * Turns a JSON tree into live entities and refuses what the level format cannot hold.
 * BuildAuthoredScene walks the tree with its own stack and calls BuildEntity for each node, which
 * checks keys, creates the entity, fills in its fields, parents it and adds its components. Fields
 * and components are driven by the record lists, so the accepted keys and the values read come
 * from the same place. A Where travels along to say in an error where the value sits. The barrier
 * rule is checked last, once children exist, and an error part-way leaves the entities made so far
 * in the scene.
 */
#include "xcry/AuthorScene.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"

#include "xcry/FieldJson.h"
#include "xcry/XCryManager.h"
#include "xcry/XEntity.h"
#include "xcry/XRecords.h"

namespace sd {
namespace {

using fieldjson::Codec;
using nlohmann::json;

// Where in the scene file a value sits, for messages: "Level/Cones/Cone_3, component 1
// (BoxCollider)". The path is only put together when a message needs it, so that deep trees
// cost no text per entity.
class Where {
public:
    // Takes the parent and a name, not the entity itself, because errors can arise before the
    // entity is created. The parent must outlive this object.
    Where(const Entity* parent, std::string name) : parent_(parent), name_(std::move(name)) {}
    Where Component(size_t index, const std::string& type) const {
        Where w = *this;
        w.suffix_ = ", component " + std::to_string(index) + " (" + type + ")";
        return w;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(Text() + ": " + what);
    }
    fieldjson::Fail Failer() const {
        // The function holds a pointer to this Where, so it must not be kept longer than the Where
        // lives.
        return [this](const std::string& what) { Fail(what); };
    }
    std::string Text() const {
        // An empty name means the name is not known yet, so the parent is the best place to point
        // to.
        if (name_.empty())
            return (parent_ ? "a child of " + PathText(parent_, nullptr) : "the root entity") +
                   suffix_;
        return PathText(parent_, &name_) + suffix_;
    }

    // Names from the root down to `below` (or to `parent` without it), the middle left out
    // when the tree is deep.
    static std::string PathText(const Entity* parent, const std::string* below) {
        // Pointers are gathered from the bottom up and reversed below, which avoids copying the
        // names.
        std::vector<const std::string*> names;
        if (below) names.push_back(below);
        for (const Entity* e = parent; e;) {
            names.push_back(&e->name);
            const Transform* up = e->GetTransform().Parent();
            e = up ? &up->GetEntity() : nullptr;
        }
        std::reverse(names.begin(), names.end());
        constexpr size_t kHead = 3, kTail = 4;
        std::string text;
        for (size_t i = 0; i < names.size(); ++i) {
            // Shortens from 9 names on, as with 8 the note would stand for a single name. With 10
            // names, 0 to 2 are printed, then "(3 more)"; i is set to 5 and the loop steps it to
            // 6, so the last four, 6 to 9, follow.
            if (names.size() > kHead + kTail + 1 && i == kHead) {
                text += "/(" + std::to_string(names.size() - kHead - kTail) + " more)";
                i = names.size() - kTail - 1;
                continue;
            }
            text += (i ? "/" : "") + *names[i];
        }
        return text;
    }

private:
    const Entity* parent_;
    std::string name_;
    std::string suffix_;
};

// Adds to the list without clearing it, so the keys of several records can be joined.
template <class R>
void AllowedKeys(std::vector<std::string>& keys) {
    ForEachField<R>([&](const auto& f, int) { keys.emplace_back(f.key); });
}

// A misspelt key would otherwise be passed over in silence, leaving the default value in place.
void CheckKeys(const json& obj, const Where& at, const std::vector<std::string>& allowed) {
    for (auto& item : obj.items()) {
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
            at.Fail("unknown key \"" + item.key() + "\"");
        }
    }
}

// Sets the live properties of R's fields given in `obj`; a field without a live property is
// checked for its type and ignored. `last` picks the kApplyLast fields or the others.
template <class R>
void ReadFields(const json& obj, typename R::Live& live, const Where& at, bool last) {
    ForEachField<R>([&](const auto& f, int) {
        using T = typename std::decay_t<decltype(f)>::Type;
        if (f.Has(kApplyLast) != last) return;
        auto it = obj.find(f.key);
        // A key that is left out keeps the value the live object was created with.
        if (it == obj.end()) return;
        // Read before asking for a setter, so a wrong type is an error even where the value is
        // then dropped.
        T value = Codec<T>::Read(*it, f.key, at.Failer());
        if (f.set) f.set(live, value);
    });
}

// What the level text cannot carry: its separators inside a name or tag.
void CheckText(const std::string& text, const char* what, const Where& at) {
    for (const char* bad : {"^", "$", XCryManager::kEntitySeparator, "\n", "\r"}) {
        if (text.find(bad) == std::string::npos) continue;
        // Line breaks are named in words, as printing them would break up the message.
        std::string shown = bad[0] == '\n'   ? "a line feed"
                            : bad[0] == '\r' ? "a carriage return"
                                             : "\"" + std::string(bad) + "\"";
        at.Fail(std::string("the ") + what + " contains " + shown +
                ", which the level text cannot hold");
    }
}

template <class R>
void AddComponentOf(Entity& entity, const json& c, const Where& at) {
    // "type" is not a field of the record; AddComponent has already used it to choose R.
    std::vector<std::string> keys{"type"};
    AllowedKeys<R>(keys);
    CheckKeys(c, at, keys);
    auto& live = entity.AddComponent<typename R::Live>();
    // Two passes, so the kApplyLast fields are set after the others whatever order the JSON has
    // them in.
    ReadFields<R>(c, live, at, false);
    ReadFields<R>(c, live, at, true);
    // Must be if constexpr: the test on sharedMaterials is compiled just for the mesh renderer,
    // and other live types need not have that member. It follows both passes, so it sees the final
    // list.
    if constexpr (std::is_same_v<R, XMeshRenderer>) {
        if (live.sharedMaterials.empty()) {
            at.Fail(
                "a mesh renderer needs at least one material slot (the level text cannot hold an "
                "empty list)");
        }
    }
}

void AddComponent(Entity& entity, const json& c, const Where& at) {
    if (!c.is_object()) at.Fail("a component must be a JSON object");
    // Without a "type" this stays empty and ends in the unknown type error below.
    std::string type;
    if (auto it = c.find("type"); it != c.end())
        type = Codec<std::string>::Read(*it, "type", at.Failer());
    bool known = false;
    // Record types are known at compile time and the name at run time, so the visitor compares the
    // name with each record and builds the one that matches. The flag makes later records do
    // nothing.
    ForEachComponentRecord([&]<class R>(std::type_identity<R>) {
        if (known || type != R::Live::StaticTypeName()) return;
        known = true;
        AddComponentOf<R>(entity, c, at);
    });
    if (!known) at.Fail("unknown component type \"" + type + "\"");
}

// An entity and its transform share one JSON object, so both sets of keys are allowed, plus the
// two lists that are handled by hand. Built on first use and then kept.
const std::vector<std::string>& EntityKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        AllowedKeys<XEntityRecord>(k);
        AllowedKeys<XTransform>(k);
        k.emplace_back("components");
        k.emplace_back("children");
        return k;
    }();
    return keys;
}

Entity& BuildEntity(const json& e, Scene& scene, Entity* parent) {
    // Serves until the name has been read; from then on errors carry the full path.
    Where unnamed(parent, "");
    if (!e.is_object()) unnamed.Fail("an entity must be a JSON object");
    auto nameIt = e.find("name");
    if (nameIt == e.end()) unnamed.Fail("an entity needs a \"name\"");
    std::string name = Codec<std::string>::Read(*nameIt, "name", unnamed.Failer());
    Where at(parent, name);
    CheckKeys(e, at, EntityKeys());
    CheckText(name, "name", at);

    // Posed at the root, where world and local agree, then parented keeping its local pose.
    Entity& entity = scene.CreateEntity(name);
    ReadFields<XEntityRecord>(e, entity, at, false);
    // The tag arrives through the field list, so it can be checked only after that pass.
    CheckText(entity.tag, "tag", at);
    ReadFields<XTransform>(e, entity.GetTransform(), at, false);
    if (parent) entity.GetTransform().SetParent(&parent->GetTransform(), false);

    if (auto cs = e.find("components"); cs != e.end()) {
        if (!cs->is_array()) at.Fail("\"components\" must be a list");
        for (size_t i = 0; i < cs->size(); ++i) {
            const json& c = (*cs)[i];
            // Just a label for messages, "?" when there is no usable type; AddComponent does the
            // real check and reports the fault.
            std::string type = c.is_object() && c.contains("type") && c["type"].is_string()
                                   ? c["type"].get<std::string>()
                                   : "?";
            AddComponent(entity, c, at.Component(i, type));
        }
    }
    // The entity's own kApplyLast fields wait until it has its parent and components.
    ReadFields<XEntityRecord>(e, entity, at, true);
    return entity;
}

// The builder animates the direct child "Barrier" of every barrier block.
void CheckBarrier(const Entity& entity) {
    // A prefix test, so "BarrierBlock_1_left" is held to the rule as well.
    if (!entity.name.starts_with("BarrierBlock_1") && !entity.name.starts_with("BarrierBlock_2"))
        return;
    for (const Transform* c : entity.GetTransform().Children()) {
        if (c->GetEntity().name == "Barrier") return;
    }
    const Transform* parent = entity.GetTransform().Parent();
    Where(parent ? &parent->GetEntity() : nullptr, entity.name)
        .Fail("a barrier block needs a direct child named \"Barrier\", which the level animates");
}

}  // namespace

Entity& BuildAuthoredScene(const json& root, Scene& scene) {
    Entity* result = nullptr;
    // Kept for the barrier check, which needs the finished tree: a parent is built before its
    // children.
    std::vector<Entity*> built;
    // Depth first with a stack of our own, children in order; nesting is bounded as the
    // builder bounds it.
    struct Pending {
        const json* entity;
        Entity* parent;
        int depth;  // the root is 1
    };
    std::vector<Pending> stack{{&root, nullptr, 1}};
    while (!stack.empty()) {
        // Copied before the pop, since the pushes below may also move the stack's storage.
        Pending p = stack.back();
        stack.pop_back();
        Entity& entity = BuildEntity(*p.entity, scene, p.parent);
        built.push_back(&entity);
        // The root is the first one popped, so it becomes the result.
        if (!result) result = &entity;
        auto ch = p.entity->find("children");
        if (ch == p.entity->end()) continue;
        if (!ch->is_array())
            Where(p.parent, entity.name).Fail("\"children\" must be a list of entities");
        // An entity at the greatest depth may exist and may have an empty list, but no children.
        if (!ch->empty() && p.depth >= XCryManager::kMaxDepth) {
            Where(p.parent, entity.name)
                .Fail("its children would be nested " + std::to_string(p.depth + 1) +
                      " entities deep; a level nests at most " +
                      std::to_string(XCryManager::kMaxDepth));
        }
        // Pushed in reverse so that the first child is popped first: for A, B, C the stack takes
        // C, B, A, and A's whole subtree is built before B. The entries point into the JSON and at
        // the parent entity, so both must stay where they are during the walk.
        for (auto it = ch->rbegin(); it != ch->rend(); ++it)
            stack.push_back({&*it, &entity, p.depth + 1});
    }
    for (const Entity* e : built) CheckBarrier(*e);
    return *result;
}

}  // namespace sd
