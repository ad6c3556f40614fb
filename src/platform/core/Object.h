#pragma once
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace sd {

// Base of everything a handle can point at (entities, components). Each live object owns a
// slot; the slot's generation changes when the object goes, so old handles read empty.
class Object {
public:
    Object();
    Object(const Object&);  // a copy is a new object with a slot of its own
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    uint32_t SlotIndex() const { return slot_; }
    uint32_t SlotGeneration() const { return generation_; }

    static Object* Resolve(uint32_t slot, uint32_t generation);

private:
    uint32_t slot_;
    uint32_t generation_;
};

class RefBase;

// While a tree of entities is copied, every handle copied into the new objects is recorded,
// then pointed at the copy of its target when that target is part of the copied tree.
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    void Map(const Object& from, const Object& to);
    void RecordCopy(RefBase* ref) { copied_.push_back(ref); }
    // A recorded handle that goes before Apply (a temporary, a list's old storage) is dropped,
    // so Apply never writes where it was.
    void ForgetCopy(const RefBase* ref);
    // Rewrites every handle copied so far; called once the whole tree is copied.
    void Apply();

private:
    static uint64_t Key(uint32_t slot, uint32_t gen) { return (uint64_t(slot) << 32) | gen; }
    std::unordered_map<uint64_t, std::pair<uint32_t, uint32_t>> map_;
    std::vector<RefBase*> copied_;
    CloneContext* previous_;
    static CloneContext* active_;
    friend class RefBase;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o)
        : slot_(o ? o->SlotIndex() : 0), generation_(o ? o->SlotGeneration() : 0) {}
    RefBase(const RefBase& other) : slot_(other.slot_), generation_(other.generation_) {
        if (CloneContext::active_) CloneContext::active_->RecordCopy(this);
    }
    RefBase& operator=(const RefBase& other) {
        slot_ = other.slot_;
        generation_ = other.generation_;
        return *this;
    }
    ~RefBase() {
        for (CloneContext* c = CloneContext::active_; c; c = c->previous_) c->ForgetCopy(this);
    }

    Object* GetObject() const {
        return generation_ ? Object::Resolve(slot_, generation_) : nullptr;
    }
    void Reset() { slot_ = 0, generation_ = 0; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 never names a live object
    friend class CloneContext;
};

// A handle to an entity or component: reads empty once its target is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) : RefBase(target) {}
    Ref(const T& target) : RefBase(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
};

}  // namespace sd
