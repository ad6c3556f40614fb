#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace sd {

using ListenerId = int;

// A scene-bound event: listeners set up by the scene data and listeners added at run time.
// RemoveAllListeners removes the run-time ones only. A listener whose target is gone is skipped.
template <class... Args>
class Event {
public:
    ListenerId AddListener(std::function<void(Args...)> fn) {
        return Add(false, {}, std::move(fn));
    }
    // Member listeners name their target by handle, so a template copy points at the copy.
    template <class C>
    ListenerId AddListener(C* target, void (C::*method)(Args...)) {
        return AddMember(false, target, method);
    }
    ListenerId AddSceneListener(std::function<void(Args...)> fn) {
        return Add(true, {}, std::move(fn));
    }
    template <class C>
    ListenerId AddSceneListener(C* target, void (C::*method)(Args...)) {
        return AddMember(true, target, method);
    }

    void RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id) {
                listeners_.erase(it);
                return;
            }
        }
    }
    void RemoveAllListeners() {
        std::erase_if(listeners_, [](const Listener& l) { return !l.fromScene; });
    }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    int RuntimeListenerCount() const {
        int n = 0;
        for (auto& l : listeners_) n += l.fromScene ? 0 : 1;
        return n;
    }

    // Each listener runs behind its own error boundary.
    void Invoke(Args... args) const {
        std::vector<Listener> copy = listeners_;
        for (const Listener& l : copy) {
            Object* target = nullptr;
            if (l.hasTarget) {
                target = l.target.GetObject();
                if (!target) continue;
            }
            try {
                if (l.member) {
                    l.member(target, args...);
                } else {
                    l.fn(args...);
                }
            } catch (const std::exception& ex) {
                Log::Error(std::string("event listener: ") + ex.what());
            }
        }
    }

private:
    struct Listener {
        ListenerId id;
        bool fromScene;
        bool hasTarget = false;
        RefBase target;
        std::function<void(Args...)> fn;
        std::function<void(Object*, Args...)> member;
    };

    ListenerId Add(bool scene, RefBase target, std::function<void(Args...)> fn) {
        listeners_.push_back(Listener{nextId_, scene, false, target, std::move(fn), {}});
        return nextId_++;
    }
    template <class C>
    ListenerId AddMember(bool scene, C* target, void (C::*method)(Args...)) {
        Listener l{nextId_, scene, true, RefBase(target), {}, {}};
        l.member = [method](Object* o, Args... a) { (static_cast<C*>(o)->*method)(a...); };
        listeners_.push_back(std::move(l));
        return nextId_++;
    }

    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
};

// The id of a component's subscription to a static event; 0 while not subscribed. A copy of
// the component (a template's spawn) starts unsubscribed.
struct SubscriptionId {
    ListenerId id = 0;
    SubscriptionId() = default;
    SubscriptionId(const SubscriptionId&) {}
    SubscriptionId& operator=(const SubscriptionId&) { return *this; }
};

// A per-program event with subscribe and unsubscribe.
template <class... Args>
class StaticEvent {
public:
    ListenerId Subscribe(std::function<void(Args...)> fn) {
        subscribers_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void Unsubscribe(ListenerId id) {
        std::erase_if(subscribers_, [id](const Sub& s) { return s.id == id; });
    }
    int SubscriberCount() const { return static_cast<int>(subscribers_.size()); }
    void Raise(Args... args) const {
        auto copy = subscribers_;
        for (auto& s : copy) {
            try {
                s.fn(args...);
            } catch (const std::exception& ex) {
                Log::Error(std::string("event subscriber: ") + ex.what());
            }
        }
    }

private:
    struct Sub {
        ListenerId id;
        std::function<void(Args...)> fn;
    };
    std::vector<Sub> subscribers_;
    ListenerId nextId_ = 1;
};

}  // namespace sd
