#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "platform/core/Object.h"

namespace sd {

class Component;

enum class RoutineWait { None, Seconds, NextFrame, EndOfFrame, Child };

// Scheduler bookkeeping shared by a routine and every routine it awaits.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Ref<Component> owner;
    std::coroutine_handle<> top;
    std::coroutine_handle<> leaf;  // the innermost awaiting frame, resumed next
    RoutineWait wait = RoutineWait::None;
    double wakeTime = 0;  // game time
    long suspendFrame = 0;
    bool running = false;
    bool done = false;
    bool stopped = false;
    std::exception_ptr error;
    void DestroyFrame();
};

// A step-wise operation run by the frame loop: a C++20 coroutine that awaits
// Wait(seconds), NextFrame{}, EndOfFrame{} or another routine.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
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
                if (p.continuation) {
                    p.state->leaf = p.continuation;
                    return p.continuation;
                }
                if (p.state) {
                    p.state->done = true;
                    p.state->error = p.error;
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
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it to its end before the awaiting routine goes on.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        promise_type& child = handle_.promise();
        child.state = parent.promise().state;
        child.continuation = parent;
        child.state->leaf = handle_;
        child.state->wait = RoutineWait::Child;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    Handle handle_;
};

struct Wait {
    float seconds;  // game time; halts while the time scale is 0
    explicit Wait(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace sd
