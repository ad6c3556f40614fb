#pragma once
#include <map>
#include <mutex>
#include <utility>

namespace sd {

// Values made once per key and shared for the rest of the run: a picture drawn on many
// screens is decoded once, a sound that cannot be played is said once. A maker that throws
// stores nothing, so the next ask tries again. Safe across threads: the maker runs outside the
// lock (it may be slow, or ask the cache itself), and when two first asks race, the value
// stored first is the one both get.
template <class Key, class Value>
class RunCache {
public:
    // The value of `key`, made by `make()` on the first ask.
    template <class Make>
    Value Get(const Key& key, Make&& make) {
        {
            std::lock_guard lock(mutex_);
            if (auto it = values_.find(key); it != values_.end()) return it->second;
        }
        Value made = std::forward<Make>(make)();
        std::lock_guard lock(mutex_);
        return values_.emplace(key, std::move(made)).first->second;
    }

    // Puts a value in place of whatever `key` held.
    void Put(const Key& key, Value value) {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(key, std::move(value));
    }

    // Forgets the values whose key `forget(key)` is true, so the next ask makes them again.
    template <class Forget>
    void ForgetIf(Forget&& forget) {
        std::lock_guard lock(mutex_);
        std::erase_if(values_, [&](const auto& entry) { return forget(entry.first); });
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        values_.clear();
    }

private:
    std::mutex mutex_;
    std::map<Key, Value> values_;
};

}  // namespace sd
