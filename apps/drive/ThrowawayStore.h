#pragma once
#include <filesystem>
#include <memory>

#include "platform/prefs/PreferenceStore.h"

namespace sd::drive {

// A preference file of its own in the temp folder, current while it lives and removed after
// (the store that was current is current again): runs that must not touch a player's progress
// (validate, replays) play in it.
class ThrowawayStore {
public:
    explicit ThrowawayStore(const char* purpose);
    ~ThrowawayStore();
    ThrowawayStore(const ThrowawayStore&) = delete;
    ThrowawayStore& operator=(const ThrowawayStore&) = delete;

private:
    std::filesystem::path dir_;
    std::unique_ptr<PreferenceStore> previous_;
};

}  // namespace sd::drive
