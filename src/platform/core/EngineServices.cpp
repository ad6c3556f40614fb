#include <atomic>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"

namespace sd {

std::size_t Engine::NextServiceId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Engine::RegisterService(ServiceRecord record) {
    if (servicesClosed_) {
        record.destroy(record.object);
        throw std::logic_error(std::string("Engine::Service: ") + record.typeName +
                               " asked for while the engine's services are torn down");
    }
    if (record.id < serviceById_.size() && serviceById_[record.id]) {
        record.destroy(record.object);
        throw std::logic_error(std::string("Engine::AddService: ") + record.typeName +
                               " is already made for this engine");
    }
    if (record.id >= serviceById_.size()) serviceById_.resize(record.id + 1, nullptr);
    serviceById_[record.id] = record.object;
    services_.push_back(record);
    if (record.system) AddSystem(record.system);
}

void Engine::DestroyServices() {
    // Newest first: a service may use the ones made before it (it asked for them while it was
    // made) right up to its own end.
    servicesClosed_ = true;
    while (!services_.empty()) {
        ServiceRecord record = services_.back();
        services_.pop_back();
        if (record.system) RemoveSystem(record.system);
        serviceById_[record.id] = nullptr;
        Guard("service teardown", [&] { record.destroy(record.object); });
    }
}

}  // namespace sd
