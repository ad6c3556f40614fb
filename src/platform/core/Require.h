#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace sd {

// A scene setting (a handle, pointer or shared asset) that its owner cannot do without: what it
// points at, or a std::runtime_error "Owner: field is not set". Settings that may be missing
// are checked where they are used, with the owner's own warning.
template <class T>
decltype(auto) Require(const T& setting, std::string_view owner, std::string_view field) {
    if (!setting)
        throw std::runtime_error(std::string(owner) + ": " + std::string(field) + " is not set");
    return *setting;
}

}  // namespace sd
