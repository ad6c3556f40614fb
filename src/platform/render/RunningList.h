#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineLocal.h"

namespace sd {

// The running components of one kind in an engine (enabled, on an active entity in a live
// scene), kept up by their OnEnable and OnDisable: the renderer reads them each frame without
// walking every entity. The order is the order they started running.
template <class T>
class RunningList {
public:
    static const std::vector<T*>& Of(Engine& engine) {
        return EngineLocal<RunningList>(engine).items_;
    }

    // A member of T: joins its engine's list when T is enabled and leaves it when T is
    // disabled or destroyed. A copy (a template's) starts outside every list.
    class Entry {
    public:
        Entry() = default;
        Entry(const Entry&) {}
        // Membership is the component's own: assigning keeps it, so self-assignment is moot.
        // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
        Entry& operator=(const Entry&) { return *this; }
        ~Entry() { Leave(); }

        void Join(T& component) {
            Leave();
            list_ = &EngineLocal<RunningList>(component.EngineOrCurrent()).items_;
            self_ = &component;
            list_->push_back(self_);
        }
        void Leave() {
            if (!list_) return;
            std::erase(*list_, self_);
            list_ = nullptr;
        }

    private:
        std::vector<T*>* list_ = nullptr;
        T* self_ = nullptr;
    };

private:
    std::vector<T*> items_;
};

}  // namespace sd
