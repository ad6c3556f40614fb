// Routines: the engine's wait lists, resuming them in frame order and stopping them.
#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

namespace sd {

void NotifyRoutineFinished(RoutineState* state) noexcept {
    if (Engine::HasCurrent()) Engine::Current().OnRoutineFinished(state);
}

void Engine::StartRoutineNow(RoutineState* s, std::coroutine_handle<> top) { Resume(s, top); }

void Engine::Resume(RoutineState* s, std::coroutine_handle<> leaf) {
    runningStack_.push_back(s);
    leaf.resume();
    runningStack_.pop_back();
    if (!finished_.empty() || !stoppedWhileRunning_.empty()) AfterResume();
}

void Engine::AfterResume() {
    auto isRunning = [&](RoutineState* s) {
        return std::find(runningStack_.begin(), runningStack_.end(), s) != runningStack_.end();
    };
    for (size_t i = 0; i < stoppedWhileRunning_.size();) {
        RoutineState* s = stoppedWhileRunning_[i];
        if (isRunning(s)) {
            ++i;
            continue;
        }
        stoppedWhileRunning_.erase(stoppedWhileRunning_.begin() + i);
        // It may have waited again after being stopped.
        DropWaiters([s](const RoutineWaiter& w) { return w.State() == s; });
        s->DestroyFrame();
        std::erase(finished_, s);
    }
    for (size_t i = 0; i < finished_.size();) {
        RoutineState* s = finished_[i];
        if (isRunning(s)) {
            ++i;
            continue;
        }
        finished_.erase(finished_.begin() + i);
        RoutineHandle keep(s);
        if (s->error) {
            try {
                std::rethrow_exception(s->error);
            } catch (const std::exception& ex) {
                Component* owner = s->owner.Get();
                Log::Error(std::string(owner ? owner->TypeName() : "routine") + ": " + ex.what());
            } catch (...) {
                Log::Error("routine: unknown error");
            }
        }
        s->DestroyFrame();
        if (Component* owner = s->owner.Get()) std::erase(owner->routines_, keep);
    }
}

void Engine::DropWaiters(const std::function<bool(const RoutineWaiter&)>& match) {
    for (int k = 0; k < 3; ++k) {
        // Erase by hand: the entries before `ready` are counted.
        auto& list = queues_.lists[k];
        size_t out = 0, ready = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (match(list[i])) continue;
            if (i < queues_.ready[k]) ++ready;
            list[out++] = list[i];
        }
        list.resize(out);
        queues_.ready[k] = std::min(queues_.ready[k], ready);
    }
    for (auto& list : spare_) std::erase_if(list, match);  // those kept back by a running pass
    if (batch_) {
        // Entries of the list being resumed are blanked, not erased: the resume loop holds its
        // place.
        for (RoutineWaiter& w : *batch_)
            if (w.leaf && match(w)) w.leaf = {};
    }
}

void Engine::StopRoutines(Component& owner, RoutineState* one, std::vector<RoutineHandle>* all) {
    auto stop = [&](RoutineState* s) {
        if (s->stopped || s->done) return;
        s->stopped = true;
        if (std::find(runningStack_.begin(), runningStack_.end(), s) != runningStack_.end()) {
            stoppedWhileRunning_.push_back(s);
        } else {
            s->DestroyFrame();
        }
    };
    // Wait records reach their state through the frame: drop them before any frame goes.
    if (one) {
        DropWaiters([one](const RoutineWaiter& w) { return w.State() == one; });
        stop(one);
        return;
    }
    Component* c = &owner;
    DropWaiters([c](const RoutineWaiter& w) { return w.State()->owner.Get() == c; });
    for (auto& r : *all) stop(r.get());
    // States stopped while running stay referenced until their resume returns.
    for (auto& r : *all)
        if (r->stopped && !r->top) std::erase(finished_, r.get());
}

void Engine::RunRoutines(RoutineWait kind) {
    int k = kind == RoutineWait::Seconds ? 0 : kind == RoutineWait::NextFrame ? 1 : 2;
    std::vector<RoutineWaiter>& lists = queues_.lists[k];
    if (lists.empty()) return;
    // The pass walks `batch`; waits begun meanwhile go to the emptied list, those not yet due to
    // `keep`. Swapping keeps every vector's capacity from frame to frame.
    std::vector<RoutineWaiter> batch;
    batch.swap(lists);
    lists.swap(resumeBuffer_[k]);
    lists.clear();
    std::vector<RoutineWaiter>& keep = spare_[k];
    keep.clear();
    batch_ = &batch;
    const double now = gameTime_ + kTimeEpsilon;
    // Waits begun in this frame are due in a later one; end-of-frame waits are due now.
    const size_t ready = kind == RoutineWait::EndOfFrame ? batch.size() : queues_.ready[k];
    queues_.ready[k] = 0;
    for (size_t i = 0, n = batch.size(); i < n; ++i) {
        RoutineWaiter& w = batch[i];
        if (!w.leaf) continue;
        if (i < ready && (k != 0 || now >= w.wakeTime)) {
            Routine::Handle leaf = w.leaf;
            w.leaf = {};
            Resume(leaf.promise().state, leaf);
        } else {
            keep.push_back(w);
        }
    }
    batch_ = nullptr;
    if (!keep.empty()) {
        keep.insert(keep.end(), lists.begin(), lists.end());
        lists.swap(keep);
        keep.clear();
    }
    batch.clear();
    resumeBuffer_[k].swap(batch);
}

}  // namespace sd
