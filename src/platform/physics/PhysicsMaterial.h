#pragma once
#include <memory>
#include <string>

namespace sd {

// How two surfaces that touch rub and bounce; shared by colliders as an asset.
struct PhysicsMaterial {
    std::string name;
    float dynamicFriction = 0.6f;  // 0: ice; also used while sliding
    float staticFriction = 0.6f;   // kept as data; the solver uses one friction coefficient
    float bounciness = 0;          // 0: no bounce, 1: keeps all speed

    static std::shared_ptr<PhysicsMaterial> Create(std::string name, float friction = 0.6f,
                                                   float bounciness = 0) {
        auto m = std::make_shared<PhysicsMaterial>();
        m->name = std::move(name);
        m->dynamicFriction = m->staticFriction = friction;
        m->bounciness = bounciness;
        return m;
    }
};

using PhysicsMaterialRef = std::shared_ptr<PhysicsMaterial>;

}  // namespace sd
