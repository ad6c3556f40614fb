#include "platform/net/HttpPollSystem.h"

#include "platform/core/EngineLocal.h"
#include "platform/net/HttpClient.h"

namespace sd {
namespace {

// Per-engine flag, so IsRegistered does not itself register one.
struct HttpPollRegistration {
    bool registered = false;
};

}  // namespace

void HttpPollSystem::OnInput() { HttpClient::Shared().Poll(); }

void HttpPollSystem::EnsureRegistered() {
    if (!Engine::HasCurrent()) return;
    EngineLocal<HttpPollSystem>();  // made and registered with the engine on first use
    EngineLocal<HttpPollRegistration>().registered = true;
}

bool HttpPollSystem::IsRegistered() {
    return Engine::HasCurrent() && EngineLocal<HttpPollRegistration>().registered;
}

}  // namespace sd
