/*
 * Gives every live Object a slot and generation in one shared table, so handles can detect that
 * their target has gone. Constructors claim a slot, the destructor retires its generation, and
 * Resolve checks both numbers. CloneContext redirects handles copied with a tree: Map pairs
 * originals with copies, then Apply rewrites the recorded handles.
 */
#include "platform/core/Object.h"

#include <cstddef>

namespace sd {
namespace {

struct Slot {
    Object* object = nullptr;
    // Starts at 1 because RefBase uses 0 for an empty handle.
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
    std::vector<uint32_t> free;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

CloneContext* CloneContext::active_ = nullptr;

Object::Object() {
    SlotTable& t = Table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    SlotTable& t = Table();
    Slot& s = t.slots[slot_];
    s.object = nullptr;
    // An old handle (5, 1) fails once slot 5 moves to generation 2, even after reuse. Wrapping
    // skips 0, the empty mark.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(slot_);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    SlotTable& t = Table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

// Contexts nest like a stack, so they must end in reverse order of creation.
CloneContext::CloneContext() : previous_(active_) { active_ = this; }

CloneContext::~CloneContext() { active_ = previous_; }

void CloneContext::Map(const Object& from, const Object& to) {
    map_[Key(from.SlotIndex(), from.SlotGeneration())] = {to.SlotIndex(), to.SlotGeneration()};
}

void CloneContext::ForgetCopy(const RefBase* ref) {
    // Newest first: what goes during a copy is mostly what that copy just made.
    for (std::size_t i = copied_.size(); i-- > 0;) {
        if (copied_[i] == ref) {
            // Swapping in the last entry is cheap; Apply does not depend on order.
            copied_[i] = copied_.back();
            copied_.pop_back();
            return;
        }
    }
}

void CloneContext::Apply() {
    for (RefBase* ref : copied_) {
        auto it = map_.find(Key(ref->slot_, ref->generation_));
        // Handles to objects outside the copied tree keep their target.
        if (it != map_.end()) {
            ref->slot_ = it->second.first;
            ref->generation_ = it->second.second;
        }
    }
    copied_.clear();
}

}  // namespace sd
