#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace sd {

class Component;

enum class RoutineWait { None, Seconds, NextFrame, EndOfFrame };

// What a routine's handles and its owner share. The frame loop's hot path keeps its own
// wait records and touches this only when a routine starts, stops or ends.
struct RoutineState {
    int refs = 0;  // the owner's list and callers' handles (one thread)
    Ref<Component> owner;
    std::coroutine_handle<> top;
    bool done = false;
    bool stopped = false;
    std::exception_ptr error;
    void DestroyFrame();
};

// Tells the current engine that a top-level routine ran to its end.
void NotifyRoutineFinished(RoutineState* state) noexcept;

// Shared ownership of a routine's state without atomic counting: routines live on the frame loop.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(RoutineState* s) : s_(s) {
        if (s_) ++s_->refs;
    }
    RoutineHandle(const RoutineHandle& o) : RoutineHandle(o.s_) {}
    RoutineHandle(RoutineHandle&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
    RoutineHandle& operator=(RoutineHandle o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }
    ~RoutineHandle() {
        if (s_ && --s_->refs == 0) delete s_;
    }
    RoutineState* get() const { return s_; }
    RoutineState* operator->() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }
    bool operator==(const RoutineHandle& o) const { return s_ == o.s_; }
    // True while the routine has not finished and was not stopped.
    bool IsRunning() const { return s_ && !s_->done && !s_->stopped; }

private:
    RoutineState* s_ = nullptr;
};

// A step-wise operation run by the frame loop: a C++20 coroutine that awaits
// Wait(seconds), NextFrame{}, EndOfFrame{} or another routine.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Component* owner = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) return p.continuation;
                if (p.state) {
                    p.state->done = true;
                    p.state->error = p.error;
                    NotifyRoutineFinished(p.state);
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it to its end before the awaiting routine goes on.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        promise_type& child = handle_.promise();
        child.state = parent.promise().state;
        child.owner = parent.promise().owner;
        child.continuation = parent;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    Handle handle_;
};

// One waiting routine: kept by value in the engine's lists so that a frame's resumptions walk
// one small array; the routine's state is reached through its frame only when needed.
struct RoutineWaiter {
    Routine::Handle leaf;  // the innermost frame, resumed next; null once resumed or stopped
    double wakeTime;       // game time
    RoutineState* State() const { return leaf.promise().state; }
};

// The running engine's wait lists (seconds, next frame, end of frame) and its clock. Entries
// from `ready[k]` on began to wait in this frame.
struct RoutineQueues {
    std::vector<RoutineWaiter> lists[3];
    size_t ready[3] = {0, 0, 0};
    double now = 0;
    static inline RoutineQueues* current = nullptr;
};

struct Wait {
    float seconds;  // game time; halts while the time scale is 0
    explicit Wait(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        RoutineQueues& q = *RoutineQueues::current;
        q.lists[0].push_back(RoutineWaiter{h, q.now + seconds});
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        RoutineQueues::current->lists[1].push_back(RoutineWaiter{h, 0});
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        RoutineQueues::current->lists[2].push_back(RoutineWaiter{h, 0});
    }
    void await_resume() const noexcept {}
};

}  // namespace sd
