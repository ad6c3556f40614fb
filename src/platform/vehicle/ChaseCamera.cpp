#include "platform/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace sd {

VehicleController* ChaseCamera::Target() const { return VehicleRegistry::ActivePlayerVehicle(); }

void ChaseCamera::OnCreate() { GetEntity().GetOrAddComponent<Camera>(); }

void ChaseCamera::SetCameraMode(CameraMode mode) {
    cameraMode = mode;
    modeTimer_ = 0;
    orbitAngle_ = 0;
}

void ChaseCamera::ChangeCamera() {
    SetCameraMode(static_cast<CameraMode>((static_cast<int>(cameraMode) + 1) % 3));
}

void ChaseCamera::Shake(float strength) {
    strength = Clamp01(strength);
    const float left = shakeLength_ > 0 ? 1 - shakeTime_ / shakeLength_ : 0;
    if (strength <= shakeStrength_ * left * left) return;  // a stronger one still runs
    shakeStrength_ = strength;
    shakeLength_ = shakeSeconds * (0.5f + 0.5f * strength);
    shakeTime_ = 0;
}

namespace {
// Length and height of the car from its box colliders, metres.
void CarSize(VehicleController& car, float& length, float& height) {
    length = 0;
    float top = 0;
    const float rootY = car.GetTransform().Position().y;
    for (BoxCollider* box : car.GetEntity().GetComponentsInChildren<BoxCollider>()) {
        Vector3 s = Vector3::Scale(box->size, box->GetTransform().LossyScale());
        length = std::max(length, std::fabs(s.z));
        top = std::max(top, box->GetTransform().Position().y - rootY + std::fabs(s.y) / 2);
    }
    height = top;
    if (length <= 0) length = 4;
    if (height <= 0) height = 1.5f;
}
}  // namespace

void ChaseCamera::OnLateUpdate() {
    VehicleController* car = Target();
    if (!car) return;
    const float dt = Time::DeltaTime();
    if (autoChangeCameraMode) {
        modeTimer_ += dt;
        if (modeTimer_ >= autoChangeDelay) ChangeCamera();
    } else {
        modeTimer_ = 0;
    }
    const float ease = 1 - std::exp(-followSharpness * dt);
    if (thirdPersonAutoFocus) {
        float length, height;
        CarSize(*car, length, height);
        thirdPersonDistance += (length * 1.6f - thirdPersonDistance) * ease;
        // High enough to see the road over the roof (the collider's top is often the
        // chassis', below the roof line).
        const float want = std::max(height * 2.2f, length * 0.7f);
        thirdPersonHeight += (want - thirdPersonHeight) * ease;
    }

    const Transform& ct = car->GetTransform();
    const Vector3 carPos = ct.Position();
    Vector3 fwd = ct.Forward();
    fwd.y = 0;
    fwd = fwd.Magnitude() > 1e-4f ? fwd.Normalized() : Vector3::Forward();
    // The heading eases after the car's, so a corner swings the view round a moment late (a
    // turn about, where the eased heading would pass through nothing, jumps).
    const Vector3 eased = heading_ + (fwd - heading_) * (1 - std::exp(-turnSharpness * dt));
    heading_ = placed_ && eased.Magnitude() > 0.1f ? eased.Normalized() : fwd;
    const float distance = thirdPersonDistance * viewDistanceScale;
    const float height = thirdPersonHeight * viewHeightScale;
    Vector3 place, look = carPos + Vector3::Up() * (height * 0.3f);
    switch (cameraMode) {
        case CameraMode::ThirdPerson:
            place = carPos - heading_ * distance + Vector3::Up() * height;
            look = look + heading_ * lookAhead;
            break;
        case CameraMode::Orbit: {
            orbitAngle_ = WrapDegrees(orbitAngle_ + orbitSpeed * dt);
            Vector3 dir = Quaternion::AngleAxis(orbitAngle_, Vector3::Up()) * fwd;
            place = carPos - dir * distance + Vector3::Up() * height;
            break;
        }
        case CameraMode::Top:
            // A little behind so that the view direction is never straight down the up axis.
            place = carPos - fwd * 0.5f + Vector3::Up() * (distance * 2);
            look = carPos;
            break;
    }
    if (Camera* camera = GetEntity().GetComponent<Camera>()) {
        const float k =
            std::clamp(std::fabs(car->SpeedKmh()) / std::max(fullSpeedView, 1.0f), 0.0f, 1.0f);
        const float want = baseFieldOfView + speedFieldOfView * k;
        camera->fieldOfView += (want - camera->fieldOfView) * (1 - std::exp(-2 * dt));
    }
    Transform& t = GetTransform();
    // Following goes on from the unshaken place, so a shake leaves no drift behind.
    const Vector3 unshaken = t.Position() - shakeOffset_;
    const Vector3 followed = placed_ ? Vector3::Lerp(unshaken, place, ease) : place;
    placed_ = true;
    shakeOffset_ = Vector3::Zero();
    if (shakeLength_ > 0) {
        shakeTime_ += dt;
        if (shakeTime_ >= shakeLength_) {
            shakeLength_ = shakeStrength_ = 0;
        } else {
            // Two wobbles out of step, across and up, fading with the square of what is left:
            // no random draw, so a replayed run looks the same.
            const float left = 1 - shakeTime_ / shakeLength_;
            const float a = shakeAmplitude * shakeStrength_ * left * left;
            const float w = 2 * kPi * shakeFrequency * shakeTime_;
            const Vector3 across = Vector3::Cross(Vector3::Up(), heading_).Normalized();
            shakeOffset_ =
                across * (a * std::sin(w)) + Vector3::Up() * (0.6f * a * std::sin(1.37f * w + 1));
        }
    }
    const Vector3 pos = followed + shakeOffset_;
    Vector3 view = look - pos;
    if (view.SqrMagnitude() > 1e-6f)
        t.SetPositionAndRotation(pos, Quaternion::LookRotation(view.Normalized()));
    else
        t.SetPosition(pos);
}

}  // namespace sd
